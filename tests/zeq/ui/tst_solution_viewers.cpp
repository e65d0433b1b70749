// The solution viewers in the real app offscreen, their content served over loopback HTTP: the zoomable
// movie and picture (fit, a magnification that stays, sharp again after a pinch, full screen and back,
// refit on rotation, hidden under an alert), the drawn-lesson player mid-play with its full screen, and
// the full-screen video player; a movie's words for screen readers, none for a picture.
#include "AviWriter.h"
#include "JynImageLoader.h"
#include "JynSWF.h"
#include "app/lessons/JynVelmorVideoPlayer.h"
#include "LessonScript.h"
#include "MovieView.h"
#include "NativeVideoPlayer.h"
#include "QuestionBank.h"
#include "ScriptedServer.h"
#include "SilentMp3.h"
#include "SwfMedia.h"
#include "UiHarness.h"
#include "UiTestCase.h"
#include "ViewSWF.h"
#include "ZEQ.h"
#include "app/Main.h"
#include "app/Overlays.h"
#include "consts/Server.h"
#include "consts/Texts.h"
#include "device/AppPaths.h"
#include "net/Reachability.h"

#include <QAccessible>
#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QQuickStyle>
#include <QSignalSpy>
#include <QTest>

using namespace zeq;
using test::ScriptedServer;
using test::UiHarness;
using test::UiTestCase;

namespace {
const QRectF kBody(0, 60, 360, 580); // under the solution screen's header

QByteArray png(QSize size, QColor colour)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    QPainter(&picture).fillRect(QRect(QPoint(size.width() / 4, size.height() / 4), size / 2), Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

QByteArray video()
{
    std::vector<QByteArray> frames;
    for (int i = 0; i < 30; ++i) {
        QImage picture(160, 90, QImage::Format_RGB32);
        picture.fill(QColor(0x0277BD));
        QPainter(&picture).fillRect(i * 5, 0, 20, 90, QColor(0xFDD835));
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "JPEG", 80);
        frames.push_back(jpeg);
    }
    return server::mjpegAvi(frames, 160, 90, 10);
}

} // namespace

class TstSolutionViewers : public UiTestCase {
    Q_OBJECT
    std::unique_ptr<ScriptedServer> m_server;
    static QRectF sceneRect(QQuickItem *item)
    {
        return item ? QRectF(item->mapToScene(QPointF()), item->size()) : QRectF();
    }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<ScriptedServer>();
        prepare(UiHarness::publisherJson(m_server->url("/api.php")));
        m_server->route("/solution.swf", ScriptedServer::bytes(server::SwfMedia::solutionMovie(
                                             server::questionBank().front())));
        m_server->route("/board.swf", ScriptedServer::bytes(server::SwfMedia::lessonBoard("Ders", "grid")));
        m_server->route("/picture.png", ScriptedServer::bytes(png({400, 300}, QColor(0x4CAF50))));
        m_server->route("/empty.svg", ScriptedServer::bytes(
                                          "<svg xmlns='http://www.w3.org/2000/svg' width='0' height='0'/>"));
        m_server->route("/video.avi", ScriptedServer::make(ScriptedServer::Reply::Kind::Body, 200, video(),
                                                           "video/x-msvideo", 0));
        QVERIFY(startApp(Wait::Shown));
    }
    void cleanup()
    {
        Overlays::instance()->hideAlert();
        UiHarness::verifyNoQmlWarnings();
    }

    void movieFitsZoomsAndGoesFullScreen()
    {
        JynSWF viewer;
        QSignalSpy ready(&viewer, &SolutionViewer::ready);
        viewer.setArea(kBody);
        viewer.load({{"url", m_server->url("/solution.swf")}});
        QVERIFY(ready.wait(10000));
        QTRY_VERIFY(visible("zoomViewer"));
        QCOMPARE(sceneRect(find("zoomViewer")), kBody);
        auto *movie = qobject_cast<movie::MovieView *>(find("zoomMovie"));
        QVERIFY(movie);
        // Fitted into the area above the button, centred, no margin.
        const QSizeF stage = viewer.movie()->stageSize();
        const QSizeF areaSize(kBody.width(), kBody.height() - ZoomViewer::BUTTON_HEIGHT);
        const double k = std::min(areaSize.width() / stage.width(), areaSize.height() / stage.height());
        QCOMPARE(viewer.fitScale(), k);
        QCOMPARE(movie->contentScale(), k);
        QCOMPARE(viewer.fitPosition(), QPointF((areaSize.width() - stage.width() * k) / 2,
                                               (areaSize.height() - stage.height() * k) / 2));
        QTRY_VERIFY(movie->renderCount() > 0);
        QCOMPARE(UiHarness::textOf(window(), "zoomFullScreen"), Texts::BUTTON_FULL);

        // A one-finger drag moves the content by the finger's distance and stays when lifted.
        QQuickItem *area = find("zoomDrag");
        const QPoint from = area->mapToScene(QPointF(100, 200)).toPoint();
        QTest::mousePress(window(), Qt::LeftButton, {}, from);
        for (int i = 1; i <= 4; ++i)
            QTest::mouseMove(window(), from + QPoint(10 * i, 5 * i));
        QTest::mouseRelease(window(), Qt::LeftButton, {}, from + QPoint(40, 20));
        QCOMPARE(viewer.zoomOffset(), QPointF(40, 20));
        // A pinch about a point keeps it under the fingers; the movie is drawn sharp at the new scale.
        const double before = movie->cachedScale();
        const QPointF centre(120, 100);
        const QPointF shown = (centre - viewer.zoomOffset()) / viewer.zoomScale();
        for (int i = 0; i < 10; ++i)
            viewer.gesture(0, 0, std::pow(3.0, 0.1), centre.x(), centre.y());
        QCOMPARE(qRound(viewer.zoomScale() * 1000), 3000);
        QVERIFY((shown * viewer.zoomScale() + viewer.zoomOffset() - centre).manhattanLength() < 1e-6);
        // The sharp render runs on a worker; sanitizer builds are many times slower, so the wait is generous.
        QTRY_VERIFY2_WITH_TIMEOUT(movie->cachedScale() > before * 2.5,
                                  qPrintable(QString("cached at %1, fitted at %2").arg(movie->cachedScale()).arg(before)),
                                  60000);
        QTest::qWait(100);
        QCOMPARE(qRound(viewer.zoomScale() * 1000), 3000); // still magnified
        QVERIFY(UiHarness::save(window(), "zoomed-movie"));

        // An alert hides the movie (the overlay layer lies above it); closing it shows the movie again.
        Main::showAlert(QStringLiteral("uyarı"));
        QVERIFY(!visible("zoomViewer"));
        Overlays::instance()->closeAlertByButton();
        QVERIFY(visible("zoomViewer"));

        // Full screen covers the stage above the header, as a pop-up; the magnification is reset.
        QVERIFY(UiHarness::click(window(), find("zoomFullScreen")));
        QVERIFY(viewer.fullScreen());
        QCOMPARE(UiHarness::textOf(window(), "zoomFullScreen"), Texts::BUTTON_CLOSE);
        QCOMPARE(sceneRect(find("zoomViewer")), QRectF(0, 0, window()->width(), window()->height()));
        QVERIFY(Overlays::instance()->isPopUp(&viewer));
        QCOMPARE(viewer.zoomScale(), 1.0);
        QCOMPARE(viewer.zoomOffset(), QPointF());
        const double full = std::min(window()->width() / stage.width(),
                                     (window()->height() - ZoomViewer::BUTTON_HEIGHT) / stage.height());
        QCOMPARE(viewer.fitScale(), full); // refitted to the whole stage
        QVERIFY(visible("zoomViewer"));

        // Turning the device in full screen leaves it; the viewer is back in its place.
        viewer.gesture(5, 5, 2, 10, 10);
        viewer.changeOrientation();
        QVERIFY(!viewer.fullScreen());
        QVERIFY(!Overlays::instance()->isPopUp(&viewer));
        QCOMPARE(sceneRect(find("zoomViewer")), kBody);
        QCOMPARE(viewer.fitScale(), k);
        QCOMPARE(viewer.zoomScale(), 1.0);
        QCOMPARE(UiHarness::textOf(window(), "zoomFullScreen"), Texts::BUTTON_FULL);
        // Turning it outside full screen shows the movie fitted again.
        viewer.gesture(30, 0, 4, 100, 100);
        viewer.changeOrientation();
        QCOMPARE(viewer.zoomScale(), 1.0);
        QCOMPARE(viewer.zoomOffset(), QPointF());

        viewer.release();
        QVERIFY(!find("zoomViewer"));
    }

    void pictureFitsOnDark()
    {
        JynImageLoader viewer;
        QSignalSpy ready(&viewer, &SolutionViewer::ready);
        viewer.setArea(kBody);
        viewer.load({{"url", m_server->url("/picture.png")}});
        QVERIFY(ready.wait(10000));
        QCOMPARE(viewer.background(), QColor(0x424242));
        QCOMPARE(viewer.fitScale(), 360.0 / 400.0);
        QCOMPARE(viewer.fitPosition(), QPointF(0, (530 - 270) / 2.0));
        viewer.setFullScreen(true);
        QCOMPARE(UiHarness::textOf(window(), "zoomFullScreen"), Texts::BUTTON_CLOSE);
        viewer.setFullScreen(false);
        QVERIFY(!Overlays::instance()->isPopUp(&viewer));
    }

    // The solution movie's words describe its area (full screen too); a picture has none.
    void viewersDescribeTheirMovie()
    {
        JynSWF movieViewer;
        QSignalSpy ready(&movieViewer, &SolutionViewer::ready);
        movieViewer.setArea(kBody);
        movieViewer.load({{"url", m_server->url("/solution.swf")}});
        QVERIFY(ready.wait(10000));
        QAccessibleInterface *node = UiHarness::exposedNode(window(), find("zoomArea"));
        QVERIFY(node);
        const server::BankQuestion &question = server::questionBank().front();
        const QString description = node->text(QAccessible::Description);
        QVERIFY2(description.startsWith(QStringLiteral("ÇÖZÜM\n")), qPrintable(description));
        for (const QString &choice : question.choices)
            QVERIFY2(description.contains(choice), qPrintable(choice));
        QVERIFY(description.endsWith(QStringLiteral("\nDoğru cevap: ") + question.answer));
        movieViewer.setFullScreen(true);
        node = UiHarness::exposedNode(window(), find("zoomArea"));
        QVERIFY(node);
        QCOMPARE(node->text(QAccessible::Description), description);
        movieViewer.setFullScreen(false);
        movieViewer.release();

        JynImageLoader pictureViewer;
        QSignalSpy pictureReady(&pictureViewer, &SolutionViewer::ready);
        pictureViewer.setArea(kBody);
        pictureViewer.load({{"url", m_server->url("/picture.png")}});
        QVERIFY(pictureReady.wait(10000));
        node = UiHarness::exposedNode(window(), find("zoomArea"));
        QVERIFY(node);
        QCOMPARE(node->text(QAccessible::Description), QString());
        pictureViewer.release();
    }

    void unusableContentFails_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("not found") << "/missing.png";
        QTest::newRow("no declared size") << "/empty.svg";
        QTest::newRow("not http") << "file:///etc/hosts";
        QTest::newRow("not a picture") << "/api.php";
    }
    void unusableContentFails()
    {
        QFETCH(QString, url);
        JynImageLoader viewer;
        QSignalSpy ready(&viewer, &SolutionViewer::ready);
        QSignalSpy failed(&viewer, &SolutionViewer::failed);
        viewer.setArea(kBody);
        viewer.load({{"url", url.startsWith('/') ? m_server->url(url) : url}});
        QVERIFY(failed.wait(10000));
        QCOMPARE(failed.size(), 1);
        QCOMPARE(ready.size(), 0);
        QVERIFY(!viewer.loaded());
    }

    void drawnLessonPlaysInTheOverlayLayer()
    {
        QString text = QStringLiteral("<lesson><info platform=\"air\">800|600|1|0|0|0</info>");
        for (int i = 0; i < 12; ++i)
            text +=
                QStringLiteral("<obj t1=\"%1\" t2=\"300\" act=\"line\" name=\"l%2\" color=\"%3\" thc=\"6\">"
                               "<po>%4|100</po><po>%5|300</po><po>%6|500</po></obj>")
                    .arg(i * 120)
                    .arg(i)
                    .arg(i % 2 ? 0xD32F2F : 0x0277BD)
                    .arg(60 + i * 55)
                    .arg(100 + i * 50)
                    .arg(60 + i * 55);
        text +=
            QStringLiteral("<obj t1=\"200\" t2=\"0\" act=\"circle\" name=\"c\" color=\"5025616\" thc=\"5\">"
                           "<rect>300|200|200|150</rect></obj></lesson>");
        m_server->route("/lesson.txt",
                        ScriptedServer::text(LessonScriptReader::scramble(text, 5, 11).toUtf8()));
        m_server->route("/lesson.mp3", ScriptedServer::bytes(server::silentMp3(4)));
        m_server->route("/crypt", ScriptedServer::json(R"({"crypt_key":"5|11"})"));
        Server::SERVER_XML_PASSWORD = m_server->url("/crypt");

        JynVelmorVideoPlayer player;
        QSignalSpy ready(&player, &SolutionViewer::ready);
        player.setArea(kBody);
        player.load({{"video", m_server->url("/lesson.txt")},
                     {"audio", m_server->url("/lesson.mp3")},
                     {"swf", m_server->url("/board.swf")}});
        QVERIFY(visible("lessonDownloadBox"));
        QVERIFY(ready.wait(15000));
        QTRY_VERIFY(visible("lessonCanvas"));
        QVERIFY(!visible("lessonDownloadBox"));
        PanelVelmorVideo *panel = player.panel();
        QVERIFY(panel);
        // Positions are read frame by frame while it plays: the lesson moves on in the window.
        QTRY_VERIFY_WITH_TIMEOUT(panel->time() > 0.8, 5000);
        QVERIFY(!UiHarness::textOf(window(), "lessonTime").isEmpty());
        // The time label stands after the bar's right end, never over its played part.
        QVERIFY(sceneRect(find("lessonSeekBar")).right() <= sceneRect(find("lessonTime")).left());
        QVERIFY(panel->canvas()->shapes(ViewSWF::Layer::Drawing).size() >= 3);
        QCOMPARE(sceneRect(find("lessonPlayer")), kBody);
        const QRectF canvas = sceneRect(find("lessonCanvas"));
        QCOMPARE(canvas.width(), 360.0); // 800 x 600 in 360 x 530 above the bar
        QCOMPARE(canvas.height(), 270.0);
        // The pen moves with the window's frames: the first line was drawn on past its first point.
        QVERIFY(panel->canvas()->shapes(ViewSWF::Layer::Drawing).front()->path.boundingRect().height() > 50);
        QVERIFY(UiHarness::save(window(), "drawn-lesson"));
        // While it plays the player asks for every frame, and each one reports the position.
        QSignalSpy frames(window(), &QQuickWindow::frameSwapped);
        QSignalSpy positions(panel, &PanelVelmorVideo::positionChanged);
        QTRY_VERIFY(frames.count() >= 10);
        QVERIFY(positions.count() >= frames.count() - 1);

        // The play/pause button pauses: nothing moves then, and nothing is drawn.
        QVERIFY(UiHarness::click(window(), find("lessonPlayPause")));
        QVERIFY(panel->paused());
        QTest::qWait(200); // the frames of the button's press
        frames.clear();
        QTest::qWait(500);
        QCOMPARE(frames.count(), 0);
        // A seek while paused plays from the tapped place.
        {
            QQuickItem *bar = find("lessonSeekBar");
            const double length = panel->duration();
            QVERIFY(length > 2);
            QTest::mouseClick(window(), Qt::LeftButton, {},
                              bar->mapToScene(QPointF(bar->width() / 2, bar->height() / 2)).toPoint());
            QTRY_VERIFY(!panel->paused());
            QTest::qWait(300);
            QVERIFY2(std::abs(panel->time() - length / 2) < 1.0, qPrintable(QString::number(panel->time())));
            QVERIFY(!panel->paused());
            QVERIFY(UiHarness::click(window(), find("lessonPlayPause")));
            QVERIFY(panel->paused());
            QTest::qWait(200);
            frames.clear();
        }
        // An alert hides the canvas and closing it shows it again.
        Main::showAlert(QStringLiteral("uyarı"));
        QVERIFY(!visible("lessonPlayer"));
        Overlays::instance()->closeAlertByButton();
        QVERIFY(visible("lessonPlayer"));

        // Full screen: the whole stage; a touch on the lesson hides the bar, another shows it.
        QVERIFY(UiHarness::click(window(), find("lessonFullScreen")));
        QVERIFY(player.fullScreen());
        QCOMPARE(sceneRect(find("lessonPlayer")), QRectF(0, 0, window()->width(), window()->height()));
        QVERIFY(Overlays::instance()->isPopUp(&player));
        QTest::mouseClick(window(), Qt::LeftButton, {}, QPoint(180, 200));
        QVERIFY(!visible("lessonControlBar"));
        QTest::mouseClick(window(), Qt::LeftButton, {}, QPoint(180, 200));
        QVERIFY(visible("lessonControlBar"));
        // Full screen left another way (the back key) unselects the toggle; a tap selects it again.
        QQuickItem *toggle = find("lessonFullScreen");
        QVERIFY(toggle->property("checked").toBool());
        player.setFullScreen(false);
        QVERIFY(!toggle->property("checked").toBool());
        QVERIFY(UiHarness::click(window(), toggle));
        QVERIFY(player.fullScreen());
        QVERIFY(toggle->property("checked").toBool());
        // A seek on the bar's left end replays from the start, playing.
        QQuickItem *bar = find("lessonSeekBar");
        QTest::mouseClick(window(), Qt::LeftButton, {},
                          bar->mapToScene(QPointF(0, bar->height() / 2)).toPoint());
        QVERIFY(!panel->paused());
        QVERIFY(panel->time() < 0.05);
        QVERIFY(UiHarness::click(window(), find("lessonFullScreen")));
        QVERIFY(!player.fullScreen());
        QCOMPARE(sceneRect(find("lessonPlayer")), kBody);
        player.release();
        QVERIFY(!find("lessonPlayer"));
    }

    void videoPlaysFullScreen()
    {
        NativeVideoPlayer player;
        QSignalSpy ready(&player, &SolutionViewer::ready);
        player.load({{"url", m_server->url("/video.avi")}});
        QVERIFY(ready.wait(10000));
        QVERIFY(visible("solutionVideo"));
        QCOMPARE(sceneRect(find("solutionVideo")), QRectF(0, 0, window()->width(), window()->height()));
        // It really plays: the position moves (an audio output is attached, without which it stalls).
        QObject *media = find("solutionVideo")->property("player").value<QObject *>();
        QVERIFY(media && media->property("audioOutput").value<QObject *>());
        QTRY_VERIFY_WITH_TIMEOUT(media->property("position").toLongLong() > 300, 5000);
        QVERIFY(UiHarness::save(window(), "video-player"));
        QVERIFY(UiHarness::click(window(), find("solutionVideoClose")));
        QTRY_VERIFY(!find("solutionVideo"));
        QVERIFY(!Overlays::instance()->isPopUp(&player));
    }

    void videoErrorsEndInTheAlert_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("not http") << "javascript:alert(1)";
        QTest::newRow("not a video") << "/api.php";
    }
    void videoErrorsEndInTheAlert()
    {
        QFETCH(QString, url);
        m_server->route("/api.php", ScriptedServer::text("<html>no video</html>"));
        NativeVideoPlayer player;
        QSignalSpy failed(&player, &SolutionViewer::failed);
        player.load({{"url", url.startsWith('/') ? m_server->url(url) : url}});
        QVERIFY(failed.wait(10000));
        QVERIFY(Overlays::instance()->alertVisible());
        QCOMPARE(Overlays::instance()->alertMessage(), Texts::ALERT_ERROR);
        QTRY_VERIFY(!find("solutionVideo"));
    }
};

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("ZeqStyle"));
    TstSolutionViewers test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_solution_viewers.moc"
