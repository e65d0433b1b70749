// A drawn lesson when the media plugin does not load: its mp3 counts as one that does not play, so the
// lesson fails like a broken download (one failure, the general error alert), at once, not at the
// player's load timeout.
#include "app/lessons/JynVelmorVideoPlayer.h"
#include "LessonScript.h"
#include "Overlays.h"
#include "ScriptedServer.h"
#include "SilentMp3.h"
#include "consts/Server.h"
#include "consts/Texts.h"
#include "plugins/FeaturePlugins.h"
#include "tools/Logger.h"
#include "tools/NativeEvents.h"

#include <QGuiApplication>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace zeq;
using test::ScriptedServer;

class TstLessonWithoutMedia : public QObject {
    Q_OBJECT
private slots:
    void lessonFailsAsAnMp3ThatDoesNotPlay()
    {
        // Taken for the plugin before anything asks for it: an entry that yields nothing, as a plugin
        // that is missing or does not load.
        platform::FeaturePlugins::registerLinked(QStringLiteral("multimedia"), [] { return (QObject *)nullptr; });
        NativeEvents::initialize();
        ScriptedServer server;
        Server::SERVER_XML_PASSWORD = server.url("/crypt");
        const QString script =
            QStringLiteral("<lesson><info platform=\"air\">1000|500|1|0|0|0</info>"
                           "<obj t1=\"0\" t2=\"0\" act=\"line\" name=\"c0\" color=\"255\" thc=\"4\">"
                           "<po>10|10</po><po>10|90</po></obj></lesson>");
        server.route("/lesson.txt", ScriptedServer::text(LessonScriptReader::scramble(script, 3, 9).toUtf8()));
        server.route("/lesson.mp3", ScriptedServer::bytes(server::silentMp3(1)));
        server.route("/crypt", ScriptedServer::json(R"({"crypt_key":"3|9"})"));
        QStringList log;
        Logger::setSink([&log](const QString &line) { log << line; });

        JynVelmorVideoPlayer player;
        QSignalSpy ready(&player, &SolutionViewer::ready);
        QSignalSpy failed(&player, &SolutionViewer::failed);
        player.load({{"video", server.url("/lesson.txt")}, {"audio", server.url("/lesson.mp3")}, {"swf", ""}});
        QVERIFY(failed.wait(20000));
        Logger::setSink({});
        QCOMPARE(failed.size(), 1);
        // The reason of an mp3 that does not play, not that of the load timeout.
        QCOMPARE(failed.first().first().toString(), QStringLiteral("the audio does not play"));
        QCOMPARE(ready.size(), 0);
        QVERIFY(!player.panel());
        QVERIFY(Overlays::instance()->alertVisible());
        QCOMPARE(Overlays::instance()->alertMessage(), Texts::ALERT_ERROR);
        QVERIFY2(log.contains(QStringLiteral("[PanelVelmorVideo] the audio does not play")), qPrintable(log.join('\n')));
        QVERIFY(!platform::FeaturePlugins::loaded(QStringLiteral("multimedia")));
    }
};

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    TstLessonWithoutMedia test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_lesson_without_media.moc"
