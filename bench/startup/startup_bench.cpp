// Start-up benchmark: wall time from launching a process to its first drawn frame, offscreen, for the
// app's home screen and for a minimal Qt Quick window, measured alternately in the same run; then what the
// home screen costs at rest (frames drawn and CPU time in the second second after launch, and the
// resident memory then beside the minimal window's). The app runs twice a round: with the build's
// publisher.json, and with the demo server's (web exams on: the bridge starts with the app). Beside the
// launch figure, each process's own: from its start as the kernel has it to its first frame.
#include "PublisherJson.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Launch {
    double wallMs = -1; // from the launch to the "first-frame" line, measured here
    double ownMs = -1;  // the figure on that line
};

// One launch to the "first-frame" line; wallMs stays -1 when the process failed.
Launch measure(const QString &program, const QStringList &args, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    p.start(program, args);
    while (p.state() != QProcess::NotRunning || p.bytesAvailable()) {
        if (p.canReadLine() || p.waitForReadyRead(5000)) {
            while (p.canReadLine()) {
                const QByteArray line = p.readLine();
                if (line.startsWith("first-frame")) {
                    Launch launch;
                    launch.wallMs = clock.nsecsElapsed() / 1e6;
                    launch.ownMs = line.mid(11).trimmed().toDouble();
                    p.waitForFinished(5000);
                    return launch;
                }
            }
        } else if (clock.elapsed() > 20000) {
            break;
        }
    }
    p.kill();
    p.waitForFinished();
    return {};
}

// Resident memory of a process in KB, from /proc/PID/smaps_rollup: RSS counts every page it has in
// memory, PSS divides the shared ones (the Qt libraries) among the processes that map them.
struct Memory {
    double rssKb = -1;
    double pssKb = -1;
};

Memory readMemory(qint64 pid)
{
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    Memory m;
    if (!rollup.open(QIODevice::ReadOnly))
        return m;
    for (const QByteArray &line : rollup.readAll().split('\n')) {
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.size() == 3 && words[0] == "Rss:")
            m.rssKb = words[1].toDouble();
        else if (words.size() == 3 && words[0] == "Pss:")
            m.pssKb = words[1].toDouble();
    }
    return m;
}

// When the memory at rest is read: in the second second after launch, the one the idle figures count.
constexpr int kMemoryAtMs = 1500;

// Waits until `ms` after the process was started (clock), then reads its memory.
Memory memoryAt(const QProcess &p, const QElapsedTimer &clock, int ms)
{
    if (const qint64 left = ms - clock.elapsed(); left > 0)
        QThread::msleep(static_cast<unsigned long>(left));
    return p.state() == QProcess::Running ? readMemory(p.processId()) : Memory{};
}

// The minimal window's memory at rest: it stays open after its first frame and is ended here.
Memory measureMinimalMemory(const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    p.start(QStringLiteral(MINIMAL_PATH), {"--stay"});
    if (!p.waitForStarted(5000))
        return {};
    const Memory m = memoryAt(p, clock, kMemoryAtMs);
    p.kill();
    p.waitForFinished();
    return m;
}

// Frames and CPU milliseconds of the app's second second at rest ("idle-frames N cpu-ms MS"), or false;
// memory gets its resident memory in that second.
bool measureIdle(const QString &program, const QProcessEnvironment &env, double *frames, double *cpuMs,
                 Memory *memory)
{
    QProcess p;
    p.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    p.start(program, {"--report-idle"});
    if (p.waitForStarted(5000))
        *memory = memoryAt(p, clock, kMemoryAtMs);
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

struct Series {
    const char *label;
    QString program;
    QStringList args;
    QProcessEnvironment env;
    std::vector<double> wall, own;
};

// An install folder with the built app's files and the demo server's publisher.json. Nothing listens
// at its address: offline, the launch asks the server for nothing.
bool makeWebExamAppDir(const QString &dir)
{
    const QDir built(QFileInfo(QStringLiteral(ZEQAPP_PATH)).absolutePath());
    for (const QString &entry : built.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (entry != QLatin1String("publisher.json") &&
            !QFile::link(built.filePath(entry), QDir(dir).filePath(entry)))
            return false;
    }
    QFile out(QDir(dir).filePath(QStringLiteral("publisher.json")));
    return out.open(QIODevice::WriteOnly) &&
           out.write(
               zeq::server::publisherJson(QStringLiteral("http://127.0.0.1:9"), QStringLiteral("demo"))) > 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    QTemporaryDir data, webExamApp;
    if (!makeWebExamAppDir(webExamApp.path())) {
        std::fprintf(stderr, "startup_bench: cannot lay out the app folder with web exams on\n");
        return 1;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("ZEQ_DATA_DIR", data.path());
    env.insert("ZEQ_NETWORK", "offline");
    QProcessEnvironment webExamEnv = env;
    webExamEnv.insert("ZEQ_APP_DIR", webExamApp.path());

    std::vector<Series> series{
        {"home screen of the app:", ZEQAPP_PATH, {"--report-first-frame"}, env, {}, {}},
        {"the same, web exams on:", ZEQAPP_PATH, {"--report-first-frame"}, webExamEnv, {}, {}},
        {"minimal Qt Quick window:", MINIMAL_PATH, {}, env, {}, {}},
    };
    for (Series &s : series) // warm the file cache
        measure(s.program, s.args, s.env);
    for (int i = 0; i < runs; ++i) {
        for (Series &s : series) {
            const Launch launch = measure(s.program, s.args, s.env);
            if (launch.wallMs < 0) {
                std::fprintf(stderr, "startup_bench: %s did not report its first frame\n",
                             qPrintable(s.program));
                return 1;
            }
            s.wall.push_back(launch.wallMs);
            s.own.push_back(launch.ownMs);
        }
    }
    std::printf("runs: %d (median, offscreen; launch: from starting the process to its first-frame line, "
                "own: the process's figure from its start to its first drawn frame)\n",
                runs);
    std::printf("%-26s %8s %8s\n", "", "launch", "own");
    for (const Series &s : series)
        std::printf("%-26s %8.1f %8.1f ms\n", s.label, median(s.wall), median(s.own));
    const double a = median(series[0].wall), w = median(series[1].wall), m = median(series[2].wall);
    std::printf("ratio: %.2f (goal: at most 1.25); web exams on: %.2f\n", m > 0 ? a / m : 0.0,
                m > 0 ? w / m : 0.0);

    std::vector<double> idleFrames, idleCpu;
    std::vector<double> rss[3], pss[3]; // the series' order: app, web exams on, minimal window
    for (int i = 0; i < std::min(runs, 3); ++i) {
        for (int k = 0; k < 2; ++k) {
            double frames = 0, cpu = 0;
            Memory memory;
            if (!measureIdle(ZEQAPP_PATH, series[k].env, &frames, &cpu, &memory) || memory.rssKb < 0) {
                std::fprintf(stderr, "startup_bench: the app did not report its idle second\n");
                return 1;
            }
            if (k == 0) { // the frames at rest of the default launch
                idleFrames.push_back(frames);
                idleCpu.push_back(cpu);
            }
            rss[k].push_back(memory.rssKb);
            pss[k].push_back(memory.pssKb);
        }
        const Memory minimal = measureMinimalMemory(env);
        if (minimal.rssKb < 0) {
            std::fprintf(stderr, "startup_bench: the minimal window's memory could not be read\n");
            return 1;
        }
        rss[2].push_back(minimal.rssKb);
        pss[2].push_back(minimal.pssKb);
    }
    std::printf("home screen at rest, second second after launch: %.0f frames, %.2f CPU ms (median of %zu; "
                "goal: 0 frames)\n",
                median(idleFrames), median(idleCpu), idleFrames.size());
    std::printf("memory at rest, %.1f s after launch (median of %zu; /proc/PID/smaps_rollup):\n",
                kMemoryAtMs / 1000.0, rss[0].size());
    std::printf("%-26s %8s %8s\n", "", "RSS", "PSS");
    for (int k = 0; k < 3; ++k)
        std::printf("%-26s %8.1f %8.1f MB\n", series[k].label, median(rss[k]) / 1024, median(pss[k]) / 1024);
    const double mr = median(rss[2]), mp = median(pss[2]);
    std::printf("memory ratio: RSS %.2f (goal: at most 1.40), PSS %.2f; web exams on: RSS %.2f, PSS %.2f\n",
                mr > 0 ? median(rss[0]) / mr : 0.0, mp > 0 ? median(pss[0]) / mp : 0.0,
                mr > 0 ? median(rss[1]) / mr : 0.0, mp > 0 ? median(pss[1]) / mp : 0.0);
    return 0;
}
