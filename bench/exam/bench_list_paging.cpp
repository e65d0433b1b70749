// The exam and results lists paged to their end from the demo server on loopback, with N more exams
// (and, for the results list, an attempt at each) than the seed holds: the time from the first page asked
// to the last page in, for the screens alone and with their views shown in an offscreen window. Paging
// costs the page, so 5,000 exams should take at most 10 × the time of 500.

#include "BenchMain.h"
#include "DemoApp.h"
#include "TestServer.h"
#include "app/Main.h"
#include "app/consts/Server.h"
#include "app/exam/ScreenExam.h"
#include "app/results/ScreenResult.h"
#include "app/theme/ZEQTheme.h"
#include "app/tools/User.h"
#include "device/AppPaths.h"
#include "net/Reachability.h"
#include "tools/Logger.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

using namespace zeq;

namespace {

// The added exams' ids start here, well past the seed's.
constexpr int kFirstAddedId = 100000;

struct Demo {
    QTemporaryDir data;
    server::test::TestServer server;
    server::test::Session session;
    int added = -1;

    Demo()
    {
        Logger::setSink([](const QString &) {}); // each reply is logged whole: not what is measured
        session = bench::useDemoServer(server, data.path());
    }

    // Makes the added exams exactly `count` copies of the first seeded one, each joined and finished by
    // the student a minute apart.
    void addExams(int count)
    {
        if (count == added)
            return;
        server.exec(QStringLiteral("DELETE FROM attempts WHERE exam_id >= %1").arg(kFirstAddedId));
        server.exec(QStringLiteral("DELETE FROM exams WHERE id >= %1").arg(kFirstAddedId));
        server.exec(QStringLiteral(
            "INSERT INTO exams (id, name, sort, branch_id, type_id, infinite, infinite_description, start_at, "
            "end_at, unlimited, unlimited_description, is_duration, duration, duration_description, result_type, "
            "calc, announced, show_answer, is_rank, is_user_result, is_rating, options) "
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
            "SELECT %1 + n.i, 'Sayfa Denemesi ' || n.i, %1 + n.i, e.branch_id, e.type_id, e.infinite, "
            "e.infinite_description, e.start_at, e.end_at, e.unlimited, e.unlimited_description, e.is_duration, "
            "e.duration, e.duration_description, e.result_type, e.calc, e.announced, e.show_answer, e.is_rank, "
            "e.is_user_result, e.is_rating, e.options FROM n, exams e WHERE e.id = (SELECT min(id) FROM exams)")
                        .arg(kFirstAddedId)
                        .arg(count));
        server.exec(QStringLiteral("INSERT INTO attempts (user_id, exam_id, joined_at, finished_at, correct, "
                                   "wrong, empty, net) SELECT %1, id, "
                                   "strftime('%Y-%m-%dT%H:%M:%SZ', '2026-01-01', '+' || (id - %2) || ' minutes'), "
                                   "strftime('%Y-%m-%dT%H:%M:%SZ', '2026-01-01', '+' || (id - %2) || ' minutes'), "
                                   "0, 0, 0, 0 FROM exams WHERE id >= %2")
                        .arg(session.id)
                        .arg(kFirstAddedId));
        added = count;
    }
};

Demo &demo()
{
    static Demo d;
    return d;
}

// A page of 5,000 rows over a loaded machine may take long.
bool waitFor(const std::function<bool()> &done)
{
    return bench::waitFor(done, 120000);
}

// The screens' views in a phone-sized offscreen window with the app's textures, made once.
struct Views {
    ZEQTheme theme{QStringLiteral(ZEQ_APP_OUTPUT_DIR)};
    QQmlEngine engine;
    QQuickWindow window;

    Views()
    {
        waitFor([this] { return theme.isComplete(); });
        engine.addImportPath(QStringLiteral("qrc:/"));
        ZEQTheme::installImageProvider(&engine);
        window.resize(360, 640);
        window.show();
    }

    // The view of `screen` from its QML file, shown in the window until it is deleted.
    std::unique_ptr<QQuickItem> show(QObject *screen, const char *module, const char *file)
    {
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/%1/%2").arg(module, file)));
        if (component.isError()) {
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            return {};
        }
        auto *item = qobject_cast<QQuickItem *>(
            component.createWithInitialProperties({{QStringLiteral("screen"), QVariant::fromValue(screen)}}));
        if (!item) {
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            return {};
        }
        item->setParentItem(window.contentItem());
        item->setSize(window.size());
        return std::unique_ptr<QQuickItem>(item);
    }
};

Views &views()
{
    // Left to the process's exit: a window cannot be destroyed after the application, which goes first.
    static auto *v = new Views;
    return *v;
}

// Shows the list and asks page after page until one adds nothing; the rows then, and in `pages` the pages
// that came, the empty last one included.
template <typename List> int pageToEnd(List &list, int &pages)
{
    pages = 0;
    const auto counting = QObject::connect(&list, &List::pageArrived, [&pages] { ++pages; });
    list.transitionInStart();
    int before = -1;
    while (waitFor([&] { return !list.busy(); }) && list.rowList().count() != before) {
        before = list.rowList().count();
        list.scrolledToEnd();
    }
    QObject::disconnect(counting);
    return list.rowList().count();
}

// With `view` (module and file), the screen's view is shown while it pages.
template <typename List>
void pageList(benchmark::State &state, const char *module = nullptr, const char *file = nullptr)
{
    demo().addExams(int(state.range(0)));
    int rows = 0;
    int pages = 0;
    double seconds = 0;
    for (auto _ : state) {
        List list;
        std::unique_ptr<QQuickItem> view;
        if (module && !(view = views().show(&list, module, file))) {
            state.SkipWithError("the view could not be made");
            return;
        }
        QElapsedTimer clock;
        clock.start();
        rows = pageToEnd(list, pages);
        const double elapsed = clock.nsecsElapsed() / 1e9;
        state.SetIterationTime(elapsed);
        seconds += elapsed;
    }
    if (rows < state.range(0))
        state.SkipWithError("the list ended before the added exams");
    state.counters["rows"] = rows;
    // Flat from 500 to 5,000 when a page costs the page wherever it lies.
    state.counters["ms_per_page"] = pages > 0 ? seconds * 1e3 / (double(pages) * state.iterations()) : 0;
}

void BM_ExamListToEnd(benchmark::State &state)
{
    pageList<ScreenExam>(state);
}

void BM_ResultListToEnd(benchmark::State &state)
{
    pageList<ScreenResult>(state);
}

void BM_ExamListShownToEnd(benchmark::State &state)
{
    pageList<ScreenExam>(state, "Zeq/Exam", "ScreenExam.qml");
}

void BM_ResultListShownToEnd(benchmark::State &state)
{
    pageList<ScreenResult>(state, "Zeq/Results", "ScreenResult.qml");
}

BENCHMARK(BM_ExamListToEnd)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_ResultListToEnd)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_ExamListShownToEnd)
    ->Arg(500)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK(BM_ResultListShownToEnd)
    ->Arg(500)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QUICK_CONTROLS_STYLE", "ZeqStyle");
    return zeq::bench::runBenchmarks(argc, argv, {}, [] { demo(); });
}
