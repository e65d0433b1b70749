// The download queue under a realistic exam load: 100 question movies (SWF, ~60 KB each, a bitmap and
// shapes) served by a loopback HTTP server on its own thread, downloaded six at a time and decoded on
// worker threads. Reports the wall time, the process's peak memory and the longest gap between two ticks
// of a 1 ms timer on the UI thread while the queue runs (goal: none over 16 ms, one frame).

#include "BenchMain.h"
#include "ScriptedServer.h"
#include "ServerThread.h"
#include "StallMeter.h"
#include "SwfWriter.h"
#include "net/DownloadQueue.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>

using zeq::bench::peakRssKb;
using zeq::bench::ServerThread;
using zeq::bench::StallMeter;
using zeq::platform::DownloadKind;
using zeq::platform::DownloadQueue;
using zeq::test::ScriptedServer;
namespace swf = zeq::swf::test;

namespace {

constexpr int kMovies = 100;

// A question-like movie: a noise bitmap (incompressible, sets the size) under a grid of filled shapes.
QByteArray questionMovie(quint32 seed)
{
    QRandomGenerator rng(seed);
    QImage noise(128, 118, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, rng.generate() | 0xFF000000u);
    swf::SwfWriter w(10, QSize(600, 400));
    w.setBackground(Qt::white);
    const quint16 bitmap = w.defineLossless(noise, false);
    swf::ShapeBuilder picture;
    const QTransform scale = QTransform::fromScale(20, 20);
    picture.rect(QRect(0, 0, 128 * 20, 118 * 20), picture.bitmapFill(bitmap, scale, false, true));
    w.place(w.defineShape(picture), 1);
    swf::ShapeBuilder grid;
    for (int i = 0; i < 300; ++i) {
        const int fill = grid.solidFill(QColor::fromRgb(rng.generate()));
        grid.rect(QRect((i % 20) * 600, 3000 + (i / 20) * 300, 500, 250), fill);
    }
    w.place(w.defineShape(grid), 2);
    w.showFrame();
    return w.finish(swf::SwfWriter::Compression::None);
}

void BM_DownloadQueue100Movies(benchmark::State &state)
{
    qint64 served = 0;
    ServerThread server([&served](ScriptedServer &http) {
        for (int i = 0; i < kMovies; ++i) {
            const QByteArray movie = questionMovie(quint32(i + 1));
            served += movie.size();
            http.route(QStringLiteral("/media/q%1.swf").arg(i), ScriptedServer::bytes(movie));
        }
        return http.url(QStringLiteral("/media/"));
    });
    const long rssBefore = peakRssKb();
    double worstStallMs = 0;
    int failures = 0;
    int decoded = 0;
    for (auto _ : state) {
        DownloadQueue queue(QStringLiteral("mainQueue"));
        for (int i = 0; i < kMovies; ++i)
            queue.append(QStringLiteral("q%1").arg(i), server.base() + QStringLiteral("q%1.swf").arg(i),
                         DownloadKind::Movie);
        QEventLoop loop;
        QObject::connect(&queue, &DownloadQueue::completed, &loop, &QEventLoop::quit);
        QObject::connect(&queue, &DownloadQueue::failed, &loop, [&](const QString &name, const QString &why) {
            ++failures;
            std::fprintf(stderr, "%s failed: %s\n", qPrintable(name), qPrintable(why));
            loop.quit();
        });
        StallMeter stalls;
        stalls.start();
        queue.start();
        loop.exec();
        worstStallMs = std::max(worstStallMs, stalls.stopMs());
        decoded = 0;
        for (int i = 0; i < kMovies; ++i)
            decoded += queue.movie(QStringLiteral("q%1").arg(i)) != nullptr;
    }
    state.counters["movies"] = kMovies;
    state.counters["served_MB"] = double(served) / (1 << 20);
    state.counters["longest_ui_stall_ms"] = worstStallMs;
    state.counters["peak_rss_MB"] = double(peakRssKb()) / 1024;
    state.counters["peak_rss_growth_MB"] = double(peakRssKb() - rssBefore) / 1024;
    state.counters["failures"] = failures;
    state.counters["decoded"] = decoded;
}
BENCHMARK(BM_DownloadQueue100Movies)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    // The queue's per-item log lines would swamp the figures.
    return zeq::bench::runBenchmarks(argc, argv);
}
