/*
 * Gives benchmark programs a shared main body, in which the environment and message filter are set
 * up before the Qt application and the caller's preparation runs before the benchmark library,
 * plus an event-loop wait with a deadline.
 */
#include "BenchMain.h"

#include "system/AllocatorArenas.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>

#include <cstdio>

namespace zeq::bench {

namespace {
// Static storage because Qt takes the message handler as a plain function pointer, so the lambda
// cannot capture the list.
QStringList &quietTexts()
{
    static QStringList texts;
    return texts;
}
} // namespace

int runBenchmarks(int argc, char **argv, const QStringList &quiet, const std::function<void()> &before)
{
    // As the app starts; ZEQ_BENCH_ALL_ARENAS keeps the allocator's own default, to compare.
    if (!qEnvironmentVariableIsSet("ZEQ_BENCH_ALL_ARENAS"))
        platform::limitAllocatorArenas();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Filled before the handler is installed, so messages from the application's construction are
    // filtered too.
    quietTexts() = quiet;
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &msg) {
        if (type == QtInfoMsg || type == QtDebugMsg)
            return;
        for (const QString &text : quietTexts())
            if (msg.contains(text))
                return;
        std::fprintf(stderr, "%s\n", qPrintable(msg));
    });
    QGuiApplication app(argc, argv);
    if (before)
        before();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    // Asked once more, so a condition met during the last pass counts even when the time has run
    // out.
    return done();
}

} // namespace zeq::bench
