// A pinch zoom with real touch events on a question-sized SWF movie, in an offscreen window: in the zoom
// viewer (JynSWF, the magnification stays) and in the question view's magnifier (QuestionSWF, back to the
// fit when the fingers lift). Two fingers move apart from 1x to 4x over a number of frames; each frame's
// work is the touch's dispatch plus the window's frame (afterAnimating to frameSwapped). After the fingers
// lift, the time until a frame shows the movie rendered sharp at the scale it is then seen at.
// Goal: no frame over 16 ms (the cached picture is stretched while the fingers move).
//
//   bench_pinch_zoom [--frames N] [--runs N] [--movie FILE.swf]
//
// Without --movie the movie is the demo server's first solution movie (its SWF writer). QT_SCALE_FACTOR=2
// gives a phone's density.

#include "JynSWF.h"
#include "MovieLoader.h"
#include "MovieView.h"
#include "NativeOverlayLayer.h"
#include "QuestionBank.h"
#include "ScriptedServer.h"
#include "SwfMedia.h"
#include "app/exam/QuestionSWF.h"
#include "app/controls/draw/Tool.h"
#include "app/controls/draw/ToolData.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QPointingDevice>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace zeq;
using zeq::test::ScriptedServer;

namespace {

constexpr double kFrameGoalMs = 16;
constexpr double kZoomTo = 4;

struct Options {
    int frames = 60;
    int runs = 5;
    QString moviePath;
};

// Keeps when each frame of the window began (afterAnimating) and was swapped (frameSwapped).
class FrameClock {
public:
    struct Frame {
        qint64 begin = 0, end = 0;
    };
    explicit FrameClock(QQuickWindow &window)
    {
        m_clock.start();
        QObject::connect(&window, &QQuickWindow::afterAnimating, &m_context,
                         [this] { m_begin = m_clock.nsecsElapsed(); }, Qt::DirectConnection);
        QObject::connect(&window, &QQuickWindow::frameSwapped, &m_context, [this] {
            const qint64 end = m_clock.nsecsElapsed();
            m_frames.push_back({m_begin >= 0 ? m_begin : end, end});
            m_begin = -1;
        }, Qt::DirectConnection);
    }
    [[nodiscard]] qint64 now() const { return m_clock.nsecsElapsed(); }
    [[nodiscard]] int frames() const { return int(m_frames.size()); }
    [[nodiscard]] const Frame &frame(int i) const { return m_frames[size_t(i)]; }

private:
    QObject m_context;
    QElapsedTimer m_clock;
    qint64 m_begin = -1;
    std::vector<Frame> m_frames;
};

// Runs the event loop until a frame has been swapped after the first `since` frames and `done` holds then.
bool waitForFrame(QQuickWindow &window, const FrameClock &clock, int since, const std::function<bool()> &done,
                  int timeoutMs = 5000)
{
    if (clock.frames() > since && done())
        return true;
    QEventLoop loop;
    bool ok = false;
    const auto connection = QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, [&] {
        if (clock.frames() > since && done()) {
            ok = true;
            loop.quit();
        }
    }, Qt::QueuedConnection);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    window.update();
    loop.exec();
    QObject::disconnect(connection);
    return ok;
}

// The movie view among the items under `item` (it is placed there as a child item, not a child object).
movie::MovieView *movieIn(QQuickItem *item)
{
    if (!item)
        return nullptr;
    if (auto *view = qobject_cast<movie::MovieView *>(item))
        return view;
    for (QQuickItem *child : item->childItems())
        if (auto *view = movieIn(child))
            return view;
    return nullptr;
}

// The movie is drawn at the scale it is seen at.
bool sharp(movie::MovieView *view)
{
    const double want = view->contentScale() * view->measureSceneScale();
    return view->cachedScale() > 0 && std::abs(view->cachedScale() - want) <= 1e-3 * want;
}

struct Figures {
    std::vector<double> frameMs;
    std::vector<double> touchToSwapMs;
    std::vector<double> sharpAfterMs;
    int renders = 0;  // renders started while the fingers moved
    double scaleAfter = 0;  // device pixels per stage pixel of the sharp picture after the lift
    double zoomAfter = 0;   // the magnification when the fingers lifted
    bool failed = false;
};

// One pinch about `centre` (scene points) from 1x to 4x over `frames` frames, then the lift.
void pinch(QQuickWindow &window, FrameClock &clock, movie::MovieView *view, QPointF centre, int frames,
           const std::function<double()> &zoom, Figures &out)
{
    static QPointingDevice *touch = QTest::createTouchDevice();
    const double half0 = 30;
    auto at = [&](double half, int finger) { return (centre + QPointF(finger ? half : -half, 0)).toPoint(); };
    QTest::touchEvent(&window, touch).press(0, at(half0, 0)).press(1, at(half0, 1));
    waitForFrame(window, clock, clock.frames(), [] { return true; });
    const int rendersBefore = view->renderCount();
    for (int i = 1; i <= frames; ++i) {
        const double half = half0 * std::pow(kZoomTo, double(i) / frames);
        const int since = clock.frames();
        const qint64 t0 = clock.now();
        QTest::touchEvent(&window, touch).move(0, at(half, 0)).move(1, at(half, 1));
        const qint64 dispatch = clock.now() - t0;
        if (!waitForFrame(window, clock, since, [] { return true; })) {
            out.failed = true;
            return;
        }
        // The frame that showed this step: its own work, and the time from the touch to its swap.
        const FrameClock::Frame shown = clock.frame(since);
        out.frameMs.push_back((shown.end - shown.begin) / 1e6);
        out.touchToSwapMs.push_back((shown.end - t0) / 1e6);
        if (qEnvironmentVariableIsSet("ZEQ_BENCH_TRACE"))
            std::fprintf(stderr, "step %2d: dispatch %.2f ms, frame %.2f ms, touch to swap %.2f ms, texture %dx%d\n",
                         i, dispatch / 1e6, out.frameMs.back(), out.touchToSwapMs.back(),
                         view->textureSize().width(), view->textureSize().height());
    }
    out.renders += view->renderCount() - rendersBefore;
    out.zoomAfter = zoom();
    const double half = half0 * kZoomTo;
    const int since = clock.frames();
    const qint64 t0 = clock.now();
    QTest::touchEvent(&window, touch).release(0, at(half, 0)).release(1, at(half, 1));
    if (!waitForFrame(window, clock, since, [&] { return sharp(view); })) {
        out.failed = true;
        return;
    }
    out.sharpAfterMs.push_back((clock.now() - t0) / 1e6);
    out.scaleAfter = view->cachedScale();
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void report(const char *where, const Figures &f)
{
    if (f.failed || f.frameMs.empty()) {
        std::printf("%-14s FAILED: no frame or no sharp picture within 5 s\n", where);
        return;
    }
    const auto over = std::count_if(f.frameMs.begin(), f.frameMs.end(), [](double ms) { return ms > kFrameGoalMs; });
    std::printf("%-14s frames %4zu  longest %6.2f ms  median %5.2f ms  over %.0f ms: %2ld  renders while moving: %d"
                "\n%-14s zoom at the lift %.2fx; sharp after it: median %6.1f ms, longest %6.1f ms (%.2f px per movie px)\n",
                where, f.frameMs.size(), *std::max_element(f.frameMs.begin(), f.frameMs.end()), median(f.frameMs),
                kFrameGoalMs, long(over), f.renders, "", f.zoomAfter, median(f.sharpAfterMs),
                *std::max_element(f.sharpAfterMs.begin(), f.sharpAfterMs.end()), f.scaleAfter);
}

Options parse(const QStringList &args)
{
    Options o;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--frames"))
            o.frames = std::max(2, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--runs"))
            o.runs = std::max(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--movie"))
            o.moviePath = args[i + 1];
    }
    return o;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &msg) {
        if (type != QtInfoMsg && type != QtDebugMsg && !msg.contains(QLatin1String("pa_context")))
            std::fprintf(stderr, "%s\n", qPrintable(msg));
    });
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QGuiApplication app(argc, argv);
    const Options options = parse(app.arguments());

    QByteArray bytes;
    if (options.moviePath.isEmpty()) {
        bytes = server::SwfMedia::solutionMovie(server::questionBank().front());
    } else {
        QFile file(options.moviePath);
        if (!file.open(QIODevice::ReadOnly)) {
            std::printf("skipped: %s cannot be read\n", qPrintable(options.moviePath));
            return 0;
        }
        bytes = file.readAll();
    }
    const auto loaded = movie::MovieLoader::load(bytes);
    if (!loaded.ok()) {
        std::fprintf(stderr, "the movie does not load: %s\n", qPrintable(loaded.error));
        return 1;
    }
    std::printf("movie %.0f x %.0f, %d frames from 1x to %.0fx, %d runs, %.0fx density\n",
                loaded.movie->stageSize().width(), loaded.movie->stageSize().height(), options.frames, kZoomTo,
                options.runs, qGuiApp->devicePixelRatio());

    ScriptedServer server;
    server.route("/movie.swf", ScriptedServer::bytes(bytes));

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData("import Zeq\nNativeOverlayLayer {}", QUrl());
    std::unique_ptr<QObject> layerObject(component.create());
    auto *layer = qobject_cast<NativeOverlayLayer *>(layerObject.get());
    if (!layer) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    QQuickWindow window;
    window.resize(360, 640);
    layer->setParentItem(window.contentItem());
    window.show();
    FrameClock clock(window);
    int exitCode = 0;

    {
        JynSWF viewer;
        bool ready = false;
        QObject::connect(&viewer, &SolutionViewer::ready, [&] { ready = true; });
        viewer.setArea(QRectF(0, 60, 360, 580));
        viewer.load({{"url", server.url(QStringLiteral("/movie.swf"))}});
        QObject::connect(&viewer, &SolutionViewer::failed,
                         [](const QString &why) { std::fprintf(stderr, "failed: %s\n", qPrintable(why)); });
        movie::MovieView *view = nullptr;
        if (!waitForFrame(window, clock, 0, [&] {
                if (!view && viewer.view())
                    view = movieIn(viewer.view()->find(QStringLiteral("zoomHolder")));
                return ready && view && sharp(view);
            }, 20000)) {
            std::fprintf(stderr, "the zoom viewer did not show the movie (ready %d, view %d, sharp %d)\n", ready,
                         view != nullptr, view && sharp(view));
            return 1;
        }
        Figures figures;
        const QPointF centre(90, 60 + (580 - ZoomViewer::BUTTON_HEIGHT) / 2); // over the answers
        if (qEnvironmentVariableIsSet("ZEQ_BENCH_SHOT"))
            window.grabWindow().save(qEnvironmentVariable("ZEQ_BENCH_SHOT") + "-fit.png");
        for (int run = 0; run < options.runs && !figures.failed; ++run) {
            pinch(window, clock, view, centre, options.frames, [&] { return viewer.zoomScale(); }, figures);
            if (qEnvironmentVariableIsSet("ZEQ_BENCH_SHOT") && run == 0)
                window.grabWindow().save(qEnvironmentVariable("ZEQ_BENCH_SHOT") + "-zoom.png");
            viewer.resizeSWFContainer();
            viewer.changeOrientation(); // back to the fit for the next run
            waitForFrame(window, clock, clock.frames(), [&] { return sharp(view); });
        }
        report("zoom viewer", figures);
        exitCode |= figures.failed;
        viewer.release();
    }
    {
        QuestionSWF question(window.contentItem());
        question.setPosition({0, 100});
        question.setSize({360, 400});
        ToolData tool;
        tool.type = tool.tool = Tool::PINCH;
        question.setToolData(tool);
        question.setSwf(loaded.movie);
        movie::MovieView *view = question.movieView();
        if (!view || !waitForFrame(window, clock, clock.frames(), [&] { return sharp(view); }, 20000)) {
            std::fprintf(stderr, "the question view did not show the movie\n");
            return 1;
        }
        Figures figures;
        for (int run = 0; run < options.runs && !figures.failed; ++run)
            pinch(window, clock, view, QPointF(180, 300), options.frames,
                  [&] { return question.magnification(); }, figures);
        report("question view", figures);
        exitCode |= figures.failed;
        question.dispose();
    }
    return exitCode;
}
