// Qt Multimedia (and GStreamer under it) is mapped only once something plays: not by zeqapp at its home
// screen, not by an image advertisement, and then by the first drawn lesson's mp3. Read from the
// processes' /proc/<pid>/maps.
#include "app/lessons/JynVelmorVideoPlayer.h"
#include "LessonScript.h"
#include "ScriptedServer.h"
#include "SilentMp3.h"
#include "UiHarness.h"
#include "UiTestCase.h"
#include "ZEQ.h"
#include "app/Main.h"
#include "consts/Server.h"
#include "plugins/FeaturePlugins.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QQuickStyle>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace zeq;
using test::ScriptedServer;
using test::UiHarness;
using test::UiTestCase;

namespace {
// The media libraries among the files the process has mapped.
QStringList mappedMedia(const QString &pid = QStringLiteral("self"))
{
    // The default "self" reads this process's own map; a number reads another process, which has a
    // map to read only while it is running.
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    // A failed open returns a placeholder entry, not an empty list. The callers take an empty list
    // as proof that no media is mapped, so an unreadable map has to fail them.
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("(no maps for %1)").arg(pid)};
    // Anchored to the end of the line, where the path stands, and capturing the file name alone: a
    // line ending in /usr/lib/libgstreamer-1.0.so.0 gives libgstreamer-1.0.so.0. Anonymous
    // mappings have no path and do not match.
    static const QRegularExpression media(QStringLiteral("/(libQt6Multimedia[^/\\s]*|libgst[^/\\s]*)$"));
    QStringList found;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const QRegularExpressionMatch match = media.match(QString::fromUtf8(line));
        // A library is mapped in several segments, each with a line of its own. Keeping one entry
        // per name lets the lesson test count libraries with size().
        if (match.hasMatch() && !found.contains(match.captured(1)))
            found << match.captured(1);
    }
    return found;
}
} // namespace

// The order of the slots matters: Qt Test runs them as declared, in one process, and a library
// once loaded normally stays mapped. The checks that this process maps no media must therefore
// come before the lesson that loads it.
class TstMediaOnDemand : public UiTestCase {
    Q_OBJECT
    std::unique_ptr<ScriptedServer> m_server;

private slots:
    void initTestCase()
    {
        // The server comes first because its address goes into the publisher settings the app
        // starts with.
        m_server = std::make_unique<ScriptedServer>();
        prepare(UiHarness::publisherJson(m_server->url("/api.php")));
        QVERIFY(startApp(Wait::Shown));
    }

    // The executable itself, run as a user starts it; its maps are read while it shows the home screen.
    void zeqappAtHomeMapsNoMedia()
    {
        QTemporaryDir data;
        const QString shot = data.filePath(QStringLiteral("home.png"));
        QProcess app;
        // A copy of this process's environment, so the child keeps what it needs to find its
        // libraries; two variables are then set on top.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("ZEQ_DATA_DIR", data.path());
        app.setProcessEnvironment(env);
        // It keeps running well after the screenshot, while the maps are read.
        app.start(ZEQAPP_PATH, {"--screenshot", shot, "--screenshot-after", "1500", "--quit-after", "5000"});
        QVERIFY(app.waitForStarted());
        QByteArray log;
        QVERIFY(QTest::qWaitFor(
            [&] {
                // Each read hands over just the new output, so the pieces are collected: the
                // message may arrive split over two reads. The second condition ends the wait at
                // once if the app exits early.
                log += app.readAllStandardError();
                return log.contains("screenshot saved") || app.state() == QProcess::NotRunning;
            },
            30000));
        // Read before waiting for the exit, since the process id and its map are gone afterwards.
        const QStringList media = mappedMedia(QString::number(app.processId()));
        QVERIFY2(app.waitForFinished(30000), log.constData());
        QCOMPARE(app.exitCode(), 0);
        // The home screen was drawn: the bottom button carries the accent colour.
        QCOMPARE(QColor(QImage(shot).pixel(5, 635)), QColor(0x325E81));
        // Judged last, after the exit code and the pixel: an app that never drew its home screen
        // would also map no media.
        QVERIFY2(media.isEmpty(), qPrintable(media.join(' ')));
    }

    // This process runs the app from its libraries, as the executable does.
    void homeAndImageAdMapNoMedia()
    {
        QVERIFY2(mappedMedia().isEmpty(), qPrintable(mappedMedia().join(' ')));

        QImage picture(360, 640, QImage::Format_RGB32);
        picture.fill(QColor(0x9A0007));
        QByteArray png;
        QBuffer buffer(&png);
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        QVERIFY(picture.save(&buffer, "PNG"));
        m_server->route("/media/ad.png", ScriptedServer::make(ScriptedServer::Reply::Kind::Body, 200, png,
                                                              "image/png", 0));
        const QJsonObject reply{{"status", true}, {"type", "image"}, {"url", m_server->url("/media/ad.png")},
                                {"pass", 1}};
        m_server->setDefault(ScriptedServer::json(QJsonDocument(reply).toJson()));
        Main::instance()->checkUpdateAndAds();
        QTRY_VERIFY(visible("panelAds"));
        Main::hideAlert(); // the update notice of the same reply
        QTRY_COMPARE(find("adImage")->property("status").toInt(), 1); // Image.Ready
        // An image advertisement must not create the video part of the panel.
        QVERIFY(!find("adVideoHolder"));
        QVERIFY2(mappedMedia().isEmpty(), qPrintable(mappedMedia().join(' ')));
        QVERIFY(click("adClose"));
        QTRY_VERIFY(!find("panelAds"));
        // Asks the plugin loader as well as the map; the next test expects the opposite answer
        // from the same call.
        QVERIFY(!platform::FeaturePlugins::loaded(QStringLiteral("multimedia")));
    }

    void drawnLessonMapsMediaOncePlaying()
    {
        const QString script =
            QStringLiteral("<lesson><info platform=\"air\">800|600|1|0|0|0</info>"
                           "<obj t1=\"0\" t2=\"300\" act=\"line\" name=\"l0\" color=\"255\" thc=\"6\">"
                           "<po>60|100</po><po>100|300</po></obj></lesson>");
        // The numbers 5 and 11 must agree with the "5|11" that /crypt serves below, as the player
        // needs that key to read the script.
        m_server->route("/lesson.txt", ScriptedServer::text(LessonScriptReader::scramble(script, 5, 11).toUtf8()));
        m_server->route("/lesson.mp3", ScriptedServer::bytes(server::silentMp3(2)));
        m_server->route("/crypt", ScriptedServer::json(R"({"crypt_key":"5|11"})"));
        // A static shared by the whole process, so it has to be set before load().
        Server::SERVER_XML_PASSWORD = m_server->url("/crypt");

        JynVelmorVideoPlayer player;
        QSignalSpy ready(&player, &SolutionViewer::ready);
        player.setArea(QRectF(0, 60, 360, 580));
        player.load({{"video", m_server->url("/lesson.txt")}, {"audio", m_server->url("/lesson.mp3")},
                     {"swf", ""}});
        QVERIFY(ready.wait(15000));
        QVERIFY(player.panel());
        // Time moving past 0.2 shows that the sound is really playing, not just loaded, before the
        // map is read.
        QTRY_VERIFY_WITH_TIMEOUT(player.panel()->time() > 0.2, 5000);
        QVERIFY(platform::FeaturePlugins::loaded(QStringLiteral("multimedia")));
        const QStringList media = mappedMedia();
        // The escaped dot keeps out sibling libraries such as libQt6MultimediaQuick.so, so exactly
        // one name may match.
        QVERIFY2(media.filter(QRegularExpression("^libQt6Multimedia\\.so")).size() == 1, qPrintable(media.join(' ')));
        QVERIFY2(!media.filter(QRegularExpression("^libgst")).isEmpty(), qPrintable(media.join(' ')));
        player.release();
    }
};

// Written out instead of QTEST_MAIN because the Quick Controls style has to be chosen before any
// QML using the controls is loaded.
int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("ZeqStyle"));
    TstMediaOnDemand test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_media_on_demand.moc"
