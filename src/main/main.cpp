// zeqapp: the thin executable around the app's libraries.
#include "ZEQ.h"
#include "tools/Logger.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQuickStyle>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(ZeqPlugin)

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("zeqapp"));
    QGuiApplication::setOrganizationName(QStringLiteral("zeq"));
    QQuickStyle::setStyle(QStringLiteral("Basic"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The exam app"));
    parser.addHelpOption();
    QCommandLineOption quitAfter(QStringLiteral("quit-after"),
                                 QStringLiteral("Exit cleanly with status 0 after MS milliseconds."),
                                 QStringLiteral("MS"));
    parser.addOption(quitAfter);
    parser.process(app);

    if (parser.isSet(quitAfter)) {
        bool ok = false;
        const int ms = parser.value(quitAfter).toInt(&ok);
        if (!ok || ms < 0) {
            zeq::Logger::log("zeqapp", "--quit-after needs a number of milliseconds");
            return 2;
        }
        QTimer::singleShot(ms, &app, [] { QGuiApplication::exit(0); });
    }

    zeq::ZEQ entry;
    return QGuiApplication::exec();
}
