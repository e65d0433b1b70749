// The video advertisement in the real app offscreen: a small Motion-JPEG file made here plays (its
// duration is known and its position moves, with an audio output attached), and the panel closes
// by its close button when the ad allows one, or at the end of the video when it does not.
#include "AviWriter.h"
#include "ScriptedServer.h"
#include "UiHarness.h"
#include "UiTestCase.h"
#include "ZEQ.h"
#include "app/Main.h"
#include "device/AppPaths.h"
#include "net/Reachability.h"
#include "system/ExternalBrowser.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QQuickStyle>
#include <QTest>

using namespace zeq;
using test::ScriptedServer;
using test::UiHarness;
using test::UiTestCase;

namespace {
// frames pictures at 10 per second, each a colour band that moves, as JPEG in an AVI.
QByteArray makeVideo(int frames)
{
    std::vector<QByteArray> jpegs;
    for (int i = 0; i < frames; ++i) {
        QImage picture(160, 120, QImage::Format_RGB32);
        picture.fill(QColor(0x0277BD));
        QPainter(&picture).fillRect(i * 16 % 160, 0, 16, 120, QColor(0xFDD835));
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "JPEG", 80);
        jpegs.push_back(jpeg);
    }
    return server::mjpegAvi(jpegs, 160, 120, 10);
}
} // namespace

class TstVideoAd : public UiTestCase {
    Q_OBJECT
    std::unique_ptr<ScriptedServer> m_server;
    int m_videos = 0;

    QObject *player() const
    {
        QQuickItem *holder = find("adVideoHolder");
        return holder ? holder->property("player").value<QObject *>() : nullptr;
    }

private slots:
    void initTestCase()
    {
        platform::ExternalBrowser::setHandler([](const QUrl &) {});
        m_server = std::make_unique<ScriptedServer>();
        prepare(UiHarness::publisherJson(m_server->url("/api.php"), {{"PUBLISHER", "Demo Yayınları"}}));
    }

    // The notices are asked for once per run: every case starts the app anew.
    void init() { QVERIFY(startApp(Wait::Shown)); }

    void cleanup()
    {
        stopApp();
        UiHarness::verifyNoQmlWarnings();
    }

    void playsAndClosesByItsRule_data()
    {
        QTest::addColumn<QVariant>("pass");
        QTest::addColumn<int>("frames");
        QTest::addColumn<bool>("closable");
        QTest::newRow("pass true: the close button, before the end") << QVariant(true) << 60 << true;
        QTest::newRow("pass 1: the close button") << QVariant(1) << 60 << true;
        QTest::newRow("pass false: only the end closes it") << QVariant(false) << 15 << false;
        QTest::newRow("no pass: only the end closes it") << QVariant() << 15 << false;
    }
    void playsAndClosesByItsRule()
    {
        QFETCH(QVariant, pass);
        QFETCH(int, frames);
        QFETCH(bool, closable);
        // The video comes over loopback HTTP, as an ad's server-given address must be http or https.
        const QString path = QStringLiteral("/media/ad-%1.avi").arg(++m_videos);
        m_server->route(path, ScriptedServer::make(ScriptedServer::Reply::Kind::Body, 200, makeVideo(frames),
                                                   "video/x-msvideo", 0));
        // Both notices ask the same server: the update notice of this reply shows an alert too.
        QJsonObject reply{{"status", true}, {"type", "video"}, {"url", m_server->url(path)}};
        if (pass.isValid())
            reply.insert("pass", QJsonValue::fromVariant(pass));
        m_server->setDefault(ScriptedServer::json(QJsonDocument(reply).toJson()));
        Main::instance()->checkUpdateAndAds();
        QTRY_VERIFY(visible("panelAds"));
        Main::hideAlert(); // the update notice of the same reply
        QTRY_VERIFY(player());
        QObject *media = player();
        QVERIFY(media->property("audioOutput").value<QObject *>()); // without one the backend stalls
        QTRY_VERIFY_WITH_TIMEOUT(media->property("duration").toLongLong() > 0, 10000);
        QVERIFY(std::abs(media->property("duration").toLongLong() - frames * 100) <= 200);
        QTRY_VERIFY2_WITH_TIMEOUT(media->property("position").toLongLong() > 200,
                                  qPrintable(QStringLiteral("state %1 status %2 error %3 pos %4")
                                                 .arg(media->property("playbackState").toInt())
                                                 .arg(media->property("mediaStatus").toInt())
                                                 .arg(media->property("errorString").toString())
                                                 .arg(media->property("position").toLongLong())),
                                  4000);
        QCOMPARE(visible("adClose"), closable);
        QCOMPARE(Overlays::instance()->popUps().size(), 1);
        if (closable) {
            QVERIFY(UiHarness::save(window(), "video-ad"));
            QVERIFY(UiHarness::click(window(), find("adClose")));
            QTRY_VERIFY(!find("panelAds"));
        } else {
            // A touch where the close button would be does nothing; the end of the video closes it.
            QTest::mouseClick(window(), Qt::LeftButton, {}, QPoint(window()->width() - 25, 25));
            QVERIFY(visible("panelAds"));
            QTRY_VERIFY_WITH_TIMEOUT(!find("panelAds"), 10000);
        }
        QCOMPARE(Overlays::instance()->popUps().size(), 0);
    }
};

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("ZeqStyle"));
    TstVideoAd test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_video_ad.moc"
