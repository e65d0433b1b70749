// zeqapp: the thin executable around the app's libraries.
#include "ZEQ.h"
#include "app/screens/ZEQWebview.h"
#include "tools/Logger.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <functional>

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
    });
    poll->start();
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
    parser.addOption(reportFirstFrame);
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

    zeq::ZEQ entry;
    if (parser.isSet(reportFirstFrame))
        reportHomeFrame(entry);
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
