// A drawn lesson of 2,000, 20,000 or 100,000 commands through the real player in an offscreen window: the
// package (lesson file, a ten-minute mp3, the key and a board movie) served by a loopback HTTP server on its
// own thread. Reports the time from the tap (load) to the first frame drawn with the lesson (also per
// command: it should stay flat across the sizes), the time of a seek to its end until that picture is on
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
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(ZeqPlugin)

using namespace zeq;
using zeq::bench::ServerThread;
using zeq::bench::StallMeter;
using zeq::test::ScriptedServer;

namespace {

constexpr double kSeconds = 600;

// Lines of 12 to 40 points, with circles, rectangles, erasers and a few deletions and re-adds among them.
QString lessonScript(int commands)
{
    QRandomGenerator rng(7);
    QString text = QStringLiteral("<lesson><info platform=\"air\">1024|768|1|0|0|0</info>");
    text.reserve(commands * 400);
    for (int i = 0; i < commands; ++i) {
        const int t1 = int(i * (kSeconds - 1) * 1000 / commands);
        const int kind = int(rng.bounded(20));
        const int x = int(rng.bounded(900)), y = int(rng.bounded(650));
        const QString head = QStringLiteral("<obj t1=\"%1\" t2=\"%2\" name=\"s%3\" color=\"%4\" thc=\"%5\" ")
                                 .arg(t1)
                                 .arg(kind < 14 ? 20 : 0)
                                 .arg(i)
                                 .arg(rng.bounded(0xFFFFFF))
                                 .arg(2 + rng.bounded(6));
        if (kind < 14 || kind == 17) {
            text += head + (kind == 17 ? "act=\"eraser\">" : "act=\"line\">");
            const int points = 12 + int(rng.bounded(29));
            for (int p = 0; p < points; ++p)
                text += QStringLiteral("<po>%1,5|%2</po>").arg(x + p * 3).arg(y + int(rng.bounded(40)));
            text += QStringLiteral("</obj>");
        } else if (kind < 16) {
            text += head + QStringLiteral("act=\"circle\"><rect>%1|%2|60|40</rect></obj>").arg(x).arg(y);
        } else if (kind == 16) {
            text += head + QStringLiteral("act=\"rectangle\" fill=\"true\">");
            for (const QPoint p : {QPoint(0, 0), QPoint(50, 0), QPoint(50, 30), QPoint(0, 30), QPoint(0, 0)})
                text += QStringLiteral("<po>%1|%2</po>").arg(x + p.x()).arg(y + p.y());
            text += QStringLiteral("</obj>");
        } else if (kind == 18 && i > 10) {
            text += head + QStringLiteral("act=\"delete\"><id>s%1</id></obj>").arg(i - 5);
        } else {
            text += head + QStringLiteral("act=\"add\"><id>s%1</id></obj>").arg(std::max(0, i - 7));
        }
    }
    return text + QStringLiteral("</lesson>");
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

void BM_DrawnLesson(benchmark::State &state)
{
    const int commands = int(state.range(0));
    qint64 served = 0;
    ServerThread server([&served, commands](ScriptedServer &http) {
        const QByteArray lesson = LessonScriptReader::scramble(lessonScript(commands), 17, 40).toUtf8();
        const QByteArray mp3 = server::silentMp3(kSeconds);
        const QByteArray board =
            server::SwfMedia::lessonBoard(QStringLiteral("Ders"), QStringLiteral("grid"));
        served = lesson.size() + mp3.size() + board.size();
        http.route("/lesson.txt", ScriptedServer::text(lesson));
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
        JynVelmorVideoPlayer player;
        QObject::connect(&player, &SolutionViewer::failed, [&](const QString &why) {
            ++failures;
            std::fprintf(stderr, "failed: %s\n", qPrintable(why));
        });
        player.setArea(QRectF(0, 60, 360, 580));
        QElapsedTimer clock;
        if (qEnvironmentVariableIsSet("ZEQ_BENCH_TRACE")) {
            QObject::connect(&player, &JynVelmorVideoPlayer::progressChanged, [&] {
                if (player.progress() >= 1)
                    std::fprintf(stderr, "downloaded at %.1f ms\n", clock.nsecsElapsed() / 1e6);
            });
            QObject::connect(&player, &JynVelmorVideoPlayer::panelChanged,
                             [&] { std::fprintf(stderr, "panel at %.1f ms\n", clock.nsecsElapsed() / 1e6); });
        }
        meter.start();
        clock.start();
        player.load({{"video", server.base() + "lesson.txt"},
                     {"audio", server.base() + "lesson.mp3"},
                     {"swf", server.base() + "board.swf"}});
        const bool shown = waitForFrame(window, [&] {
            return failures ||
                   (player.panel() && player.panel()->canvas() && player.panel()->canvas()->isVisible());
        });
        tapMs = clock.nsecsElapsed() / 1e6;
        tapStall = std::max(tapStall, meter.stopMs()); // the worst of all runs, the first (cold) one included
        if (!shown || failures) {
            state.SkipWithError("the lesson did not show");
            return;
        }
        if (tapPeakMb == 0) // the first run: no seek before it
            tapPeakMb = double(zeq::bench::peakRssKb()) / 1024;
        PanelVelmorVideo *panel = player.panel();
        // A seek goes to the start while the audio's length is unknown.
        waitForFrame(window, [&] { return panel->duration() > 0; });
        panel->setPaused(true);
        waitForFrame(window, [] { return true; });

        meter.start();
        clock.restart();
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
    state.counters["commands"] = commands;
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

} // namespace

int main(int argc, char **argv)
{
    return zeq::bench::runBenchmarks(argc, argv,
                                     {QStringLiteral("Connection refused"), QStringLiteral("pa_context")});
}
