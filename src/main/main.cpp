// zeqapp: the thin executable around the app's libraries.
#include "ScenarioFeature.h"
#include "ZEQ.h"
#include "app/controls/media/MediaViewers.h"
#include "app/screens/ZEQWebview.h"
#include "plugins/FeaturePlugins.h"
#include "system/AllocatorArenas.h"
#include "system/ProcessStart.h"
#include "tools/Logger.h"

#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <set>
#include <memory>

#if defined(Q_OS_UNIX)
#include <sys/resource.h>
#endif

namespace {

// Accepts 0 and refuses negative numbers and text. *ms is overwritten even on failure ("abc"
// leaves 0, "-5" leaves -5), so callers must check the result first.
bool parseMs(const QCommandLineParser &parser, const QCommandLineOption &option, int *ms)
{
    bool ok = false;
    *ms = parser.value(option).toInt(&ok);
    return ok && *ms >= 0;
}

// Saves what the window shows; offscreen works too (software scene graph).
void saveScreenshot(zeq::ZEQ &entry, const QString &file)
{
    QQuickWindow *window = entry.layer().window();
    if (!window) {
        zeq::Logger::log("zeqapp", "no window to take a screenshot of");
        QGuiApplication::exit(3);
        return;
    }
    const QImage image = window->grabWindow();
    // No format is passed, so Qt picks it from the file name's suffix.
    if (image.isNull() || !image.save(file)) {
        zeq::Logger::log("zeqapp", "screenshot not saved:", file);
        QGuiApplication::exit(3);
        return;
    }
    zeq::Logger::log("zeqapp", "screenshot saved:", file);
}

// Waits for the first frame that shows the home screen, prints the time since the process started
// and exits.
void reportHomeFrame(zeq::ZEQ &entry)
{
    auto *poll = new QTimer(&entry);
    poll->setInterval(1);
    QObject::connect(poll, &QTimer::timeout, &entry, [&entry, poll] {
        QQuickWindow *window = entry.layer().window();
        if (!window)
            return;
        poll->stop();
        QObject::connect(window, &QQuickWindow::frameSwapped, &entry, [window] {
            QQuickItem *home = nullptr;
            std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
                if (!home && item->objectName() == QLatin1String("screenIntro") && item->isVisible())
                    home = item;
                for (QQuickItem *child : item->childItems())
                    walk(child);
            };
            walk(window->contentItem());
            if (!home)
                return;
            // Not printf's %f: the application set the C locale from the environment (a decimal comma).
            std::printf("first-frame %s\n",
                        QByteArray::number(zeq::platform::ProcessStart::elapsedMs(), 'f', 1).constData());
            std::fflush(stdout);
            QGuiApplication::exit(0);
        });
        // Frames come only from changes: one now, in case the home screen is already drawn and still.
        window->update();
    });
    poll->start();
}

// CPU time of the whole process (all threads) in milliseconds, or -1 where it cannot be read.
double processCpuMs()
{
#if defined(Q_OS_UNIX)
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0)
        return -1;
    const auto ms = [](const timeval &t) { return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
#else
    return -1;
#endif
}

// Counts the frames drawn and the CPU time spent in the second second after start, with nothing touched,
// prints "idle-frames N cpu-ms MS" and exits.
void reportIdle(zeq::ZEQ &entry)
{
    QTimer::singleShot(1000, &entry, [&entry] {
        QQuickWindow *window = entry.layer().window();
        if (!window) {
            zeq::Logger::log("zeqapp", "no window to count the frames of");
            QGuiApplication::exit(3);
            return;
        }
        const auto frames = std::make_shared<int>(0);
        QObject::connect(window, &QQuickWindow::frameSwapped, &entry, [frames] { ++*frames; });
        const double cpuBefore = processCpuMs();
        QTimer::singleShot(1000, &entry, [frames, cpuBefore] {
            std::printf("idle-frames %d cpu-ms %.2f\n", *frames, processCpuMs() - cpuBefore);
            std::fflush(stdout);
            QGuiApplication::exit(0);
        });
    });
}


// The scenario plugin with the file's steps read and checked; nullptr (with the reason printed) when
// the scenario cannot run.
zeq::ScenarioFeature *loadScenario(const QString &file)
{
    auto *scenario = zeq::platform::FeaturePlugins::find<zeq::ScenarioFeature>(QStringLiteral("scenario"));
    if (!scenario) {
        std::printf(
            "scenario failed: the scenario runner (plugin zeq_feature_scenario) cannot be loaded from %s\n",
            qPrintable(zeq::platform::FeaturePlugins::searchPaths().join(QStringLiteral(", "))));
        std::fflush(stdout);
        return nullptr;
    }
    return scenario->load(file) ? scenario : nullptr;
}

// Prints "mapped-library PATH" for every shared library the process has mapped, in path order: what a
// launch or a feature brought in (the web engine comes with the first web exam page only).
void printMappedLibraries()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return;
    std::set<QByteArray> paths;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const qsizetype slash = line.indexOf('/');
        if (slash < 0)
            continue;
        const QByteArray path = line.mid(slash);
        if (path.endsWith(".so") || path.contains(".so."))
            paths.insert(path);
    }
    for (const QByteArray &path : paths)
        std::printf("mapped-library %s\n", path.constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    // Before anything can sleep: the first-frame report counts from the process's start.
    zeq::platform::ProcessStart::record();
    zeq::platform::limitAllocatorArenas();
    // What the web engine needs before the GUI application exists; the engine itself loads later.
    zeq::ZEQWebview::prepareProcess();
    // The app's Controls style, named through the environment: a launch then needs no link to the
    // Controls library, which the home screen's first frame does not use (the overlays load it later).
    qputenv("QT_QUICK_CONTROLS_STYLE", "ZeqStyle");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("zeqapp"));
    QGuiApplication::setOrganizationName(QStringLiteral("zeq"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The exam app"));
    parser.addHelpOption();
    QCommandLineOption quitAfter(QStringLiteral("quit-after"),
                                 QStringLiteral("Exit cleanly with status 0 after MS milliseconds."),
                                 QStringLiteral("MS"));
    QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                  QStringLiteral("Save what the window shows to FILE (PNG), then exit."),
                                  QStringLiteral("FILE"));
    QCommandLineOption screenshotAfter(
        QStringLiteral("screenshot-after"),
        QStringLiteral("Take the screenshot MS milliseconds after start (default 1500)."),
        QStringLiteral("MS"), QStringLiteral("1500"));
    QCommandLineOption reportFirstFrame(
        QStringLiteral("report-first-frame"),
        QStringLiteral("Print \"first-frame MS\" (since the process started) once the home screen has been "
                       "drawn, then exit."));
    QCommandLineOption scenario(
        QStringLiteral("scenario"),
        QStringLiteral("Run the steps of FILE (a JSON array) on the app, print \"scenario ok\" and exit 0, "
                       "or print the failed step and exit 1."),
        QStringLiteral("FILE"));
    QCommandLineOption mappedLibraries(QStringLiteral("print-mapped-libraries"),
                                       QStringLiteral("Before exiting, print the shared libraries mapped."));
    mappedLibraries.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(mappedLibraries);
    QCommandLineOption reportIdleOption(
        QStringLiteral("report-idle"),
        QStringLiteral("Print \"idle-frames N cpu-ms MS\" for the second second after start, then exit."));
    parser.addOption(reportFirstFrame);
    parser.addOption(reportIdleOption);
    parser.addOption(scenario);
    parser.addOption(quitAfter);
    parser.addOption(screenshot);
    parser.addOption(screenshotAfter);
    parser.process(app);

    if (parser.isSet(quitAfter)) {
        int ms = 0;
        if (!parseMs(parser, quitAfter, &ms)) {
            zeq::Logger::log("zeqapp", "--quit-after needs a number of milliseconds");
            return 2;
        }
        QTimer::singleShot(ms, &app, [] { QGuiApplication::exit(0); });
    }
    int shotMs = 0;
    if (parser.isSet(screenshot) && !parseMs(parser, screenshotAfter, &shotMs)) {
        zeq::Logger::log("zeqapp", "--screenshot-after needs a number of milliseconds");
        return 2;
    }

    // The runner is a plugin that only a scenario run loads; a bad file stops before the app starts.
    zeq::ScenarioFeature *scenarioRun = nullptr;
    if (parser.isSet(scenario) && !(scenarioRun = loadScenario(parser.value(scenario))))
        return 1;

    // The solution screen shows its content through the viewers registered by kind.
    zeq::MediaViewers::registerKinds();
    zeq::ZEQ entry;
    if (scenarioRun)
        scenarioRun->run(&entry, [&entry] { return entry.layer().window(); });
    if (parser.isSet(reportFirstFrame))
        reportHomeFrame(entry);
    if (parser.isSet(reportIdleOption))
        reportIdle(entry);
    if (parser.isSet(screenshot)) {
        const QString file = parser.value(screenshot);
        const bool keepRunning = parser.isSet(quitAfter); // then --quit-after decides when to stop
        QTimer::singleShot(shotMs, &app, [&entry, file, keepRunning] {
            saveScreenshot(entry, file);
            if (!keepRunning)
                QGuiApplication::exit(0);
        });
    }
    const int status = QGuiApplication::exec();
    if (parser.isSet(mappedLibraries))
        printMappedLibraries();
    return status;
}
