// Joining the demo server's 100-question exam (PNG pages of a phone screen) on loopback, as the exam
// pop-up does it: the time from "EVET" to the test data handed over with every movie decoded, next to
// the download queue alone fetching and decoding the same movies; the longest gap between two ticks of
// a 1 ms timer on the UI thread meanwhile (goal: none over 16 ms) and the peak memory above the idle
// process (goal: under 200 MB).

#include "BenchMain.h"
#include "DemoApp.h"
#include "StallMeter.h"
#include "TestServer.h"
#include "app/Main.h"
#include "app/consts/Server.h"
#include "app/consts/ZEQEvent.h"
#include "app/exam/PopupExam.h"
#include "app/exam/ScreenExam.h"
#include "app/tools/User.h"
#include "device/AppPaths.h"
#include "net/DownloadQueue.h"
#include "net/Reachability.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTimer>

using namespace zeq;
using bench::peakRssKb;
using bench::waitFor;
using bench::StallMeter;
using platform::DownloadKind;
using platform::DownloadQueue;

namespace {

const QString kExamName = QStringLiteral("TYT 100 Soruluk Genel Deneme");

// The demo server on its own thread and the app pointed at it, signed in as the student with nothing taken.
struct Demo {
    QTemporaryDir data;
    server::test::TestServer server;
    server::test::Session session;
    QString examId;

    Demo()
    {
        session = bench::useDemoServer(server, data.path());
    }

    // The question movies' addresses of the exam, as its questions reply gives them.
    [[nodiscard]] QStringList movieAddresses() const
    {
        const QJsonObject reply =
            server.api(QStringLiteral("exam_question"),
                       {{"id", session.id}, {"token", session.token}, {"examID", examId}});
        QStringList out;
        for (const QJsonValue &q : reply.value(QStringLiteral("questions")).toArray())
            out << q.toObject().value(QStringLiteral("server_name")).toString();
        return out;
    }
};

Demo &demo()
{
    static Demo d;
    return d;
}

// The exam list shown, paged until the exam's row is there; its row number, or -1.
int showListWithExam(ScreenExam &list)
{
    list.transitionInStart();
    for (int pages = 0; pages < 20; ++pages) {
        if (!waitFor([&] { return !list.busy(); }))
            return -1;
        const auto &rows = list.rowList().records();
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i].name == kExamName) {
                demo().examId = rows[i].record.idText();
                return i;
            }
        const int before = list.rowList().count();
        list.scrolledToEnd();
        if (!waitFor([&] { return !list.busy(); }) || list.rowList().count() == before)
            return -1;
    }
    return -1;
}

void BM_JoinFromYesToTestData(benchmark::State &state)
{
    static_cast<void>(demo()); // the loopback demo server, started once
    const long rssBefore = peakRssKb();
    double worstStallMs = 0;
    int questions = 0;
    int failures = 0;
    for (auto _ : state) {
        ScreenExam list;
        const int row = showListWithExam(list);
        if (row < 0) {
            state.SkipWithError("the 100-question exam is not in the list");
            return;
        }
        QVariant handed;
        list.events().addEventListener(ZEQEvent::PUSH_SCREEN_TEST,
                                       [&handed](const QVariant &v) { handed = v; });
        list.select(row);
        PopupExam *popup = list.popup();
        popup->join();
        StallMeter stalls;
        QElapsedTimer clock;
        stalls.start();
        clock.start();
        popup->answerConfirm(true); // "EVET"
        const bool joined = waitFor([&] {
            return handed.isValid() || (list.popup() && list.popup()->stage() == PopupExam::Details);
        });
        const double ms = clock.nsecsElapsed() / 1e6;
        worstStallMs = std::max(worstStallMs, stalls.stopMs());
        state.SetIterationTime(ms / 1000);
        if (!joined || !handed.isValid()) {
            ++failures;
            continue;
        }
        const TestData data = handed.value<TestData>();
        questions = int(data.questions.size());
        for (const QuestionRecord &q : data.questions)
            failures += q.swf == nullptr;
        list.back();
    }
    state.counters["questions"] = questions;
    state.counters["longest_ui_stall_ms"] = worstStallMs;
    state.counters["peak_rss_MB"] = double(peakRssKb()) / 1024;
    state.counters["peak_rss_growth_MB"] = double(peakRssKb() - rssBefore) / 1024;
    state.counters["failures"] = failures;
}

void BM_QueueAloneSameMovies(benchmark::State &state)
{
    Demo &d = demo();
    if (d.examId.isEmpty()) {
        ScreenExam list;
        showListWithExam(list);
    }
    const QStringList addresses = d.movieAddresses();
    double worstStallMs = 0;
    int failures = 0;
    for (auto _ : state) {
        DownloadQueue queue(QStringLiteral("mainQueue"));
        for (int i = 0; i < addresses.size(); ++i)
            queue.append(QString::number(i), addresses[i], DownloadKind::Movie);
        bool done = false;
        QObject::connect(&queue, &DownloadQueue::completed, [&done] { done = true; });
        QObject::connect(&queue, &DownloadQueue::failed, [&done, &failures] {
            done = true;
            ++failures;
        });
        StallMeter stalls;
        QElapsedTimer clock;
        stalls.start();
        clock.start();
        queue.start();
        waitFor([&done] { return done; });
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        worstStallMs = std::max(worstStallMs, stalls.stopMs());
    }
    state.counters["movies"] = addresses.size();
    state.counters["longest_ui_stall_ms"] = worstStallMs;
    state.counters["failures"] = failures;
}

BENCHMARK(BM_JoinFromYesToTestData)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_QueueAloneSameMovies)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    // The server seeds its database and draws its media before anything is timed.
    return zeq::bench::runBenchmarks(argc, argv, {}, [] { demo(); });
}
