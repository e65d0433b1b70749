// zeqapp: the thin executable around the app's libraries.
#include "ScenarioRunner.h"
#include "ZEQ.h"
#include "app/controls/media/MediaViewers.h"
#include "app/screens/ZEQWebview.h"
#include "tools/Logger.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <functional>
#include <memory>

#if defined(Q_OS_UNIX)
#include <sys/resource.h>
#endif

Q_IMPORT_QML_PLUGIN(ZeqPlugin)
Q_IMPORT_QML_PLUGIN(ZeqStylePlugin)

namespace {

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
    if (image.isNull() || !image.save(file)) {
        zeq::Logger::log("zeqapp", "screenshot not saved:", file);
        QGuiApplication::exit(3);
        return;
    }
    zeq::Logger::log("zeqapp", "screenshot saved:", file);
}

// Waits for the first frame that shows the home screen, prints the time since start and exits.
void reportHomeFrame(zeq::ZEQ &entry)
{
    static QElapsedTimer clock;
    clock.start();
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
            std::printf("first-frame %lld\n", static_cast<long long>(clock.elapsed()));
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

// Reads the scenario file; prints why it cannot run and returns false when it is wrong.
bool readScenario(const QString &file, QList<zeq::ScenarioStep> *steps)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        std::printf("scenario failed: cannot read %s (%s)\n", qPrintable(file), qPrintable(in.errorString()));
        std::fflush(stdout);
        return false;
    }
    const zeq::ScenarioParse parse = zeq::parseScenario(in.readAll());
    if (!parse.ok()) {
        const QString line =
            parse.errorStep > 0
                ? QStringLiteral("scenario step %1 failed: %2").arg(parse.errorStep).arg(parse.error)
                : QStringLiteral("scenario failed: %1 is %2").arg(file, parse.error);
        std::printf("%s\n", line.toUtf8().constData());
        std::fflush(stdout);
        return false;
    }
    *steps = parse.steps;
    return true;
}

// Runs the steps once the window has drawn its first frame; exits 0 or 1 with the runner's verdict.
void runScenario(zeq::ZEQ &entry, QList<zeq::ScenarioStep> steps)
{
    auto *runner = new zeq::ScenarioRunner(std::move(steps), &entry);
    QObject::connect(runner, &zeq::ScenarioRunner::finished, &entry, [](bool ok, const QString &message) {
        std::printf("%s\n", message.toUtf8().constData());
        std::fflush(stdout);
        QGuiApplication::exit(ok ? 0 : 1);
    });
    runner->start([&entry] { return entry.layer().window(); });
}

} // namespace

int main(int argc, char *argv[])
{
    // The web engine starts before the GUI application exists.
    zeq::ZEQWebview::prepareProcess();
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("zeqapp"));
    QGuiApplication::setOrganizationName(QStringLiteral("zeq"));
    QQuickStyle::setStyle(QStringLiteral("ZeqStyle"));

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
        QStringLiteral("Print \"first-frame MS\" once the home screen has been drawn, then exit."));
    QCommandLineOption scenario(
        QStringLiteral("scenario"),
        QStringLiteral("Run the steps of FILE (a JSON array) on the app, print \"scenario ok\" and exit 0, "
                       "or print the failed step and exit 1."),
        QStringLiteral("FILE"));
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

    QList<zeq::ScenarioStep> steps;
    if (parser.isSet(scenario) && !readScenario(parser.value(scenario), &steps))
        return 1;

    // The solution screen shows its content through the viewers registered by kind.
    zeq::MediaViewers::registerKinds();
    zeq::ZEQ entry;
    if (parser.isSet(scenario))
        runScenario(entry, std::move(steps));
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
    return QGuiApplication::exec();
}
