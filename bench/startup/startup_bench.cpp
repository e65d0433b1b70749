// Start-up benchmark: wall time from launching a process to its first drawn frame, offscreen, for the
// app's home screen and for a minimal Qt Quick window, measured alternately in the same run; then what the
// home screen costs at rest (frames drawn and CPU time in the second second after launch).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Milliseconds from start to the "first-frame" line, or -1 when the process failed.
double measure(const QString &program, const QStringList &args, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    p.start(program, args);
    while (p.state() != QProcess::NotRunning || p.bytesAvailable()) {
        if (p.canReadLine() || p.waitForReadyRead(5000)) {
            while (p.canReadLine()) {
                if (p.readLine().startsWith("first-frame")) {
                    const double ms = clock.nsecsElapsed() / 1e6;
                    p.waitForFinished(5000);
                    return ms;
                }
            }
        } else if (clock.elapsed() > 20000) {
            break;
        }
    }
    p.kill();
    p.waitForFinished();
    return -1;
}

// Frames and CPU milliseconds of the app's second second at rest ("idle-frames N cpu-ms MS"), or false.
bool measureIdle(const QString &program, const QProcessEnvironment &env, double *frames, double *cpuMs)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, {"--report-idle"});
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished();
        return false;
    }
    for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> words = line.trimmed().split(' ');
        if (words.size() == 4 && words[0] == "idle-frames" && words[2] == "cpu-ms") {
            *frames = words[1].toDouble();
            *cpuMs = words[3].toDouble();
            return true;
        }
    }
    return false;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    QTemporaryDir data;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("ZEQ_DATA_DIR", data.path());
    env.insert("ZEQ_NETWORK", "offline");

    std::vector<double> appTimes, minimalTimes;
    measure(ZEQAPP_PATH, {"--report-first-frame"}, env); // warm the file cache
    measure(MINIMAL_PATH, {}, env);
    for (int i = 0; i < runs; ++i) {
        const double a = measure(ZEQAPP_PATH, {"--report-first-frame"}, env);
        const double m = measure(MINIMAL_PATH, {}, env);
        if (a < 0 || m < 0) {
            std::fprintf(stderr, "startup_bench: a process did not report its first frame\n");
            return 1;
        }
        appTimes.push_back(a);
        minimalTimes.push_back(m);
    }
    const double a = median(appTimes), m = median(minimalTimes);
    std::printf("runs: %d (median, offscreen, launch to first drawn frame)\n", runs);
    std::printf("home screen of the app: %8.1f ms\n", a);
    std::printf("minimal Qt Quick window: %7.1f ms\n", m);
    std::printf("ratio: %.2f (goal: at most 1.50)\n", m > 0 ? a / m : 0.0);

    std::vector<double> idleFrames, idleCpu;
    for (int i = 0; i < std::min(runs, 3); ++i) {
        double frames = 0, cpu = 0;
        if (!measureIdle(ZEQAPP_PATH, env, &frames, &cpu)) {
            std::fprintf(stderr, "startup_bench: the app did not report its idle second\n");
            return 1;
        }
        idleFrames.push_back(frames);
        idleCpu.push_back(cpu);
    }
    std::printf("home screen at rest, second second after launch: %.0f frames, %.2f CPU ms (median of %zu; "
                "goal: 0 frames)\n",
                median(idleFrames), median(idleCpu), idleFrames.size());
    return 0;
}
