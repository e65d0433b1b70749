// A drawn lesson of 2,000, 20,000 or 100,000 commands through the real player in an offscreen window: the
// package (lesson file, a ten-minute mp3, the key and a board movie) served by a loopback HTTP server on its
// own thread. Reports the time from the tap (load) to the first frame drawn with the lesson (also per
// command, in all and beyond what the same package with an empty script takes: it should stay flat across
// the sizes), the time of a seek to its end until that picture is on
// screen, the longest gap between two ticks of a 1 ms timer on the UI thread during each (goal: none over
// 16 ms, one frame) and the process's peak resident memory (goal: 200 MB at 20k, 400 MB at 100k). The peak
// is the process's: run one size per process (--benchmark_filter=/20000) to read it for that size.

#include "BenchMain.h"
#include "app/lessons/JynVelmorVideoPlayer.h"
#include "LessonScript.h"
#include "NativeOverlayLayer.h"
#include "app/lessons/PanelVelmorVideo.h"
#include "ScriptedServer.h"
#include "ServerThread.h"
#include "SilentMp3.h"
#include "StallMeter.h"
#include "SwfMedia.h"
#include "ViewSWF.h"
#include "consts/Server.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>

using namespace zeq;
using zeq::bench::ServerThread;
using zeq::bench::StallMeter;
using zeq::test::ScriptedServer;

namespace {

constexpr double kSeconds = 600;

// Lines of 12 to 40 points, with circles, rectangles, erasers and a few deletions and re-adds among them;
// written as bytes, so that making a long lesson does not itself raise the process's peak far above what
// the player takes.
QByteArray lessonScript(int commands)
{
    QRandomGenerator rng(7);
    const auto n = [](qint64 v) { return QByteArray::number(v); };
    QByteArray text = "<lesson><info platform=\"air\">1024|768|1|0|0|0</info>";
    text.reserve(qsizetype(commands) * 220);
    for (int i = 0; i < commands; ++i) {
        const int t1 = int(i * (kSeconds - 1) * 1000 / commands);
        const int kind = int(rng.bounded(20));
        const int x = int(rng.bounded(900)), y = int(rng.bounded(650));
        const int duration = kind < 14 ? 20 : 0;
        const quint32 color = rng.bounded(0xFFFFFF);
        const quint32 thickness = 2 + rng.bounded(6);
        text += "<obj t1=\"" + n(t1) + "\" t2=\"" + n(duration) + "\" name=\"s" + n(i) + "\" color=\"" + n(color) +
                "\" thc=\"" + n(thickness) + "\" ";
        if (kind < 14 || kind == 17) {
            text += kind == 17 ? "act=\"eraser\">" : "act=\"line\">";
            const int points = 12 + int(rng.bounded(29));
            for (int p = 0; p < points; ++p)
                text += "<po>" + n(x + p * 3) + ",5|" + n(y + int(rng.bounded(40))) + "</po>";
            text += "</obj>";
        } else if (kind < 16) {
            text += "act=\"circle\"><rect>" + n(x) + "|" + n(y) + "|60|40</rect></obj>";
        } else if (kind == 16) {
            text += "act=\"rectangle\" fill=\"true\">";
            for (const QPoint p : {QPoint(0, 0), QPoint(50, 0), QPoint(50, 30), QPoint(0, 30), QPoint(0, 0)})
                text += "<po>" + n(x + p.x()) + "|" + n(y + p.y()) + "</po>";
            text += "</obj>";
        } else if (kind == 18 && i > 10) {
            text += "act=\"delete\"><id>s" + n(i - 5) + "</id></obj>";
        } else {
            text += "act=\"add\"><id>s" + n(std::max(0, i - 7)) + "</id></obj>";
        }
    }
    return text + "</lesson>";
}

// The lesson file as LessonScriptReader::scramble() makes it with the key 17|40, from bytes.
QByteArray scrambledLesson(int commands)
{
    const QByteArray base64 = lessonScript(commands).toBase64();
    // Made at its size: the server holds it for the whole run, and slack would count in the peak.
    QByteArray text;
    text.reserve(base64.size() + 2);
    text += QByteArrayView(base64).first(17);
    text += '*';
    text += QByteArrayView(base64).sliced(17, 40 - 17);
    text += '*';
    text += QByteArrayView(base64).sliced(40);
    return text;
}

// Waits until `done` holds after a frame of the window has been shown.
bool waitForFrame(QQuickWindow &window, const std::function<bool()> &done, int timeoutMs = 60000)
{
    QEventLoop loop;
    bool ok = false;
    auto check = [&] {
        if (done()) {
            ok = true;
            loop.quit();
        }
    };
    const auto connection = QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, check);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    window.update();
    loop.exec();
    QObject::disconnect(connection);
    return ok;
}

struct Opened {
    std::unique_ptr<JynVelmorVideoPlayer> player;
    double ms = 0;
    bool shown = false;
};

// Taps the lesson at `lessonPath` of the package: a new player loads it; waits for the first frame that
// shows its canvas. ZEQ_BENCH_TRACE prints when each item arrived, the download ended and the panel came.
Opened openLesson(QQuickWindow &window, const QString &base, const QString &lessonPath, int &failures)
{
    Opened opened;
    opened.player = std::make_unique<JynVelmorVideoPlayer>();
    JynVelmorVideoPlayer &player = *opened.player;
    QObject::connect(&player, &SolutionViewer::failed, [&failures](const QString &why) {
        ++failures;
        std::fprintf(stderr, "failed: %s\n", qPrintable(why));
    });
    player.setArea(QRectF(0, 60, 360, 580));
    // Shared with the trace's reports, which may outlive this call.
    const auto clock = std::make_shared<QElapsedTimer>();
    const auto ms = [clock] { return clock->nsecsElapsed() / 1e6; };
    const bool trace = qEnvironmentVariableIsSet("ZEQ_BENCH_TRACE");
    if (trace) {
        QObject::connect(&player, &JynVelmorVideoPlayer::progressChanged, [&player, ms] {
            if (player.progress() >= 1)
                std::fprintf(stderr, "downloaded at %.1f ms\n", ms());
        });
        QObject::connect(&player, &JynVelmorVideoPlayer::panelChanged,
                         [ms] { std::fprintf(stderr, "panel at %.1f ms\n", ms()); });
    }
    const int failuresBefore = failures;
    clock->start();
    player.load({{"video", base + lessonPath}, {"audio", base + "lesson.mp3"}, {"swf", base + "board.swf"}});
    if (trace && player.queue()) {
        QObject::connect(player.queue(), &platform::DownloadQueue::itemLoaded, [ms](const QString &name) {
            std::fprintf(stderr, "item %s at %.1f ms\n", qPrintable(name), ms());
        });
    }
    const bool shown = waitForFrame(window, [&] {
        return failures > failuresBefore ||
               (player.panel() && player.panel()->canvas() && player.panel()->canvas()->isVisible());
    });
    opened.ms = ms();
    opened.shown = shown && failures == failuresBefore;
    return opened;
}

void BM_DrawnLesson(benchmark::State &state)
{
    const int commands = int(state.range(0));
    qint64 served = 0;
    ServerThread server([&served, commands](ScriptedServer &http) {
        const QByteArray lesson = scrambledLesson(commands);
        const QByteArray mp3 = server::silentMp3(kSeconds);
        const QByteArray board =
            server::SwfMedia::lessonBoard(QStringLiteral("Ders"), QStringLiteral("grid"));
        served = lesson.size() + mp3.size() + board.size();
        http.route("/lesson.txt", ScriptedServer::text(lesson));
        http.route("/empty.txt", ScriptedServer::text(scrambledLesson(0)));
        http.route("/lesson.mp3", ScriptedServer::bytes(mp3));
        http.route("/crypt", ScriptedServer::json(R"({"crypt_key":"17|40"})"));
        http.route("/board.swf", ScriptedServer::bytes(board));
        return http.url(QStringLiteral("/"));
    });
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData("import Zeq\nNativeOverlayLayer {}", QUrl());
    std::unique_ptr<QObject> layerObject(component.create());
    auto *layer = qobject_cast<NativeOverlayLayer *>(layerObject.get());
    if (!layer) {
        state.SkipWithError(qPrintable(component.errorString()));
        return;
    }
    QQuickWindow window;
    window.resize(360, 640);
    layer->setParentItem(window.contentItem());
    window.show();
    Server::SERVER_XML_PASSWORD = server.base() + QStringLiteral("crypt");

    double tapMs = 0, tapStall = 0, seekMs = 0, seekStall = 0, tapPeakMb = 0, seekPeakMb = 0;
    int failures = 0;
    for (auto _ : state) {
        StallMeter meter;
        meter.start();
        Opened opened = openLesson(window, server.base(), QStringLiteral("lesson.txt"), failures);
        tapMs = opened.ms;
        tapStall = std::max(tapStall, meter.stopMs()); // the worst of all runs, the first (cold) one included
        if (!opened.shown) {
            state.SkipWithError("the lesson did not show");
            return;
        }
        JynVelmorVideoPlayer &player = *opened.player;
        if (tapPeakMb == 0) // the first run: no seek before it
            tapPeakMb = double(zeq::bench::peakRssKb()) / 1024;
        PanelVelmorVideo *panel = player.panel();
        // A seek goes to the start while the audio's length is unknown.
        waitForFrame(window, [&] { return panel->duration() > 0; });
        panel->setPaused(true);
        waitForFrame(window, [] { return true; });

        meter.start();
        QElapsedTimer clock;
        clock.start();
        panel->seekAt(1, 1); // the right end of the bar
        if (qEnvironmentVariableIsSet("ZEQ_BENCH_TRACE"))
            std::fprintf(stderr, "seek call took %.1f ms\n", clock.nsecsElapsed() / 1e6);
        waitForFrame(window, [&] { return !panel->canvas()->isRepainting(); });
        seekMs = clock.nsecsElapsed() / 1e6;
        seekStall = std::max(seekStall, meter.stopMs());
        if (seekPeakMb == 0)
            seekPeakMb = double(zeq::bench::peakRssKb()) / 1024;
        state.counters["shapes_after_seek"] = double(panel->canvas()->shapeCount(ViewSWF::Layer::Drawing));
    }
    // The same package with a script of no commands, warm as the runs above: what a tap costs whatever
    // the lesson's length (the mp3's download and load, the key, the board, the wait for the next frame).
    // What lies beyond it is what the commands cost.
    double emptyMs = 0;
    for (int run = 0; run < 2; ++run)
        emptyMs = openLesson(window, server.base(), QStringLiteral("empty.txt"), failures).ms;
    state.counters["commands"] = commands;
    state.counters["tap_to_first_frame_empty_lesson_ms"] = emptyMs;
    state.counters["tap_beyond_empty_lesson_us_per_command"] = (tapMs - emptyMs) * 1000 / commands;
    state.counters["served_MB"] = double(served) / (1 << 20);
    state.counters["tap_to_first_frame_ms"] = tapMs;
    state.counters["tap_to_first_frame_us_per_command"] = tapMs * 1000 / commands;
    state.counters["tap_longest_ui_stall_ms"] = tapStall;
    state.counters["seek_to_end_ms"] = seekMs;
    state.counters["seek_longest_ui_stall_ms"] = seekStall;
    state.counters["peak_rss_at_first_frame_MB"] = tapPeakMb;
    state.counters["peak_rss_after_first_seek_MB"] = seekPeakMb;
    state.counters["peak_rss_MB"] = double(zeq::bench::peakRssKb()) / 1024;
    state.counters["failures"] = failures;
}
BENCHMARK(BM_DrawnLesson)->Arg(2000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The script reader alone on the same lesson file: time per command and the peak memory above the process
// before it (run it in a process of its own for that figure).
void BM_ReadLessonScript(benchmark::State &state)
{
    const int commands = int(state.range(0));
    QByteArray lesson = scrambledLesson(commands);
    const QByteArray key = R"({"crypt_key":"17|40"})";
    const long before = zeq::bench::peakRssKb();
    size_t read = 0;
    for (auto _ : state) {
        const auto script = LessonScriptReader::read(lesson, key);
        read = script ? script->commands.size() : 0;
    }
    if (read == 0)
        state.SkipWithError("the script did not read");
    state.counters["commands_read"] = double(read);
    state.counters["s_per_million_commands"] =
        benchmark::Counter(double(read) * 1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["peak_rss_growth_MB"] = double(zeq::bench::peakRssKb() - before) / 1024;
    state.counters["file_MB"] = double(lesson.size()) / (1 << 20);
}
BENCHMARK(BM_ReadLessonScript)->Arg(2000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return zeq::bench::runBenchmarks(argc, argv,
                                     {QStringLiteral("Connection refused"), QStringLiteral("pa_context")});
}
