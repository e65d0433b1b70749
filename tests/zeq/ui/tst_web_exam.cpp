// The web exam in the real app offscreen against the demo server: signed in, "Kurumsal Denemeler"
// shows the publisher's page in the web view over the screen's content area; the page's own close
// command brings the home screen back; the page that cannot load closes the screen with the alert.
// The view comes from the web plugin with the first page of each app.
#include "TestServer.h"
#include "UiHarness.h"
#include "UiTestCase.h"
#include "ZEQ.h"
#include "app/Main.h"
#include "app/Overlays.h"
#include "app/consts/Texts.h"
#include "app/screens/ScreenNavigator.h"
#include "app/screens/WebViewHost.h"
#include "app/screens/ZEQWebview.h"
#include "app/tools/PasswordDigest.h"
#include "app/tools/SOData.h"
#include "app/tools/User.h"
#include "device/AppPaths.h"
#include "net/Reachability.h"
#include "stage/NativeStage.h"
#include "system/ExternalBrowser.h"

#include <QGuiApplication>
#include <QQuickStyle>
#include <QTest>

#include <functional>

using namespace zeq;
using server::test::TestServer;
using test::UiHarness;
using test::UiTestCase;

class TstWebExam : public UiTestCase {
    Q_OBJECT
    std::unique_ptr<TestServer> m_server;
    bool visible(const QString &name) const
    {
        QQuickItem *item = find(name);
        return item && item->isVisible();
    }
    QList<ScreenId> stack() const { return Main::instance()->navigator()->stack(); }
    bool pageShown() const { return ZEQWebview::host() && ZEQWebview::host()->shown(); }
    // Whether a frame showed the loading group before the view was made, in the last openWebExam.
    bool m_loadingDrawnBeforeView = false;
    void openWebExam()
    {
        QTRY_VERIFY_WITH_TIMEOUT(window() && visible("screenIntro"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(Main::instance()->navigator() &&
                                     Main::instance()->navigator()->screen(ScreenId::SCREEN_INTRO) &&
                                     !User::token.isEmpty(),
                                 10000); // the saved login signs in
        // The view is made for the first page.
        QVERIFY(!ZEQWebview::host());
        m_loadingDrawnBeforeView = false;
        const auto frames = connect(window(), &QQuickWindow::frameSwapped, this, [this] {
            if (!ZEQWebview::host() && visible("webviewLoading"))
                m_loadingDrawnBeforeView = true;
        });
        QVERIFY(UiHarness::click(window(), find("introButton3")));
        QTRY_COMPARE(stack().last(), ScreenId::SCREEN_WEBVIEW);
        QTRY_VERIFY_WITH_TIMEOUT(pageShown(), 20000);
        disconnect(frames);
    }

private slots:
    void initTestCase()
    {
        platform::ExternalBrowser::setHandler([](const QUrl &) {});
        m_server = std::make_unique<TestServer>();
        const QString base = QStringLiteral("http://127.0.0.1:%1").arg(m_server->port());
        prepare(UiHarness::publisherJson(base + "/api.php", {{"PUBLISHER", "Demo Yayınları"},
                                                             {"BASE_WEBVIEW_EXAM", base + "/webexam.php"}}));
    }

    void init()
    {
        // A saved login of the demo account, as a successful login leaves it.
        SOData::initialize();
        User::mail = QStringLiteral("demo@ornek.com");
        User::password = passwordDigest(QStringLiteral("demo1234"));
        SOData::saveloginData(true);
        User::clear();
        m_entry = std::make_unique<ZEQ>();
    }

    void cleanup()
    {
        m_entry.reset();
        ZEQWebview::setHost(nullptr);
        Main::destroy();
        User::clear();
        // The web engine's own module registers these value types with a warning in this Qt version.
        UiHarness::verifyNoQmlWarnings(QStringLiteral("You should not use it as a QML type"));
    }

    void pageShowsAndClosesItself()
    {
        openWebExam();
        // The engine loads with the first page, while the screen shows its loading group.
        QVERIFY(m_loadingDrawnBeforeView);
        QVERIFY(!visible("webviewLoading"));
        // Over the area below the header, to the window's edges.
        const QRectF where = ZEQWebview::host()->geometry();
        QQuickItem *header = find("webviewHeader");
        QVERIFY(header);
        QCOMPARE(where.top(), header->height());
        QCOMPARE(where.width(), qreal(window()->width()));
        QCOMPARE(where.bottom(), qreal(window()->height()));
        QTest::qWait(1500); // the page's first frame, for the picture only
        QVERIFY(UiHarness::save(window(), "web-exam"));
        // The page's own "Sınavdan Çık" button posts button_back().
        ZEQWebview::host()->runJavaScript("document.querySelector('button').click()");
        QTRY_COMPARE_WITH_TIMEOUT(stack(), QList<ScreenId>{ScreenId::SCREEN_INTRO}, 20000);
        QVERIFY(!pageShown());
    }

    // Turning the device resizes the window: the view follows the content area.
    void rotationAndBackKey()
    {
        openWebExam();
        QVERIFY(platform::NativeStage::instance().autoOrients());
        window()->resize(640, 360);
        QTRY_COMPARE(ZEQWebview::host()->geometry().width(), 640.0);
        QCOMPARE(ZEQWebview::host()->geometry().bottom(), 360.0);
        QTest::qWait(800); // the page's new frame, for the picture only
        QVERIFY(UiHarness::save(window(), "web-exam-rotated"));
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(stack(), QList<ScreenId>{ScreenId::SCREEN_INTRO}, 20000);
        QVERIFY(!platform::NativeStage::instance().autoOrients());
        QVERIFY(!pageShown());
        window()->resize(360, 640);
    }

    void failingPageClosesWithAlert()
    {
        openWebExam();
        ZEQWebview::host()->runJavaScript("location.href = '/webexam-hata.php'");
        QTRY_COMPARE_WITH_TIMEOUT(stack(), QList<ScreenId>{ScreenId::SCREEN_INTRO}, 20000);
        QTRY_VERIFY(Overlays::instance()->alertVisible());
        QCOMPARE(Overlays::instance()->alertMessage(), Texts::ALERT_ERROR_WEBVIEW);
        QVERIFY(!pageShown());
    }
    // A page whose renderer dies (out of memory, say) leaves no blank screen: the screen closes with the alert.
    void terminatedRendererClosesWithAlert()
    {
        openWebExam();
        QObject *view = nullptr;
        std::function<void(QQuickItem *)> look = [&](QQuickItem *item) {
            if (item->objectName() == QLatin1String("webExamView"))
                view = item;
            for (QQuickItem *child : item->childItems())
                look(child);
        };
        look(window()->contentItem());
        QVERIFY(view);
        // The engine's own address that ends the page's renderer process.
        view->setProperty("url", QUrl(QStringLiteral("chrome://kill")));
        QTRY_COMPARE_WITH_TIMEOUT(stack(), QList<ScreenId>{ScreenId::SCREEN_INTRO}, 20000);
        QTRY_VERIFY(Overlays::instance()->alertVisible());
        QCOMPARE(Overlays::instance()->alertMessage(), Texts::ALERT_ERROR_WEBVIEW);
        QVERIFY(!pageShown());
    }
};

int main(int argc, char **argv)
{
    ZEQWebview::prepareProcess();
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("ZeqStyle"));
    TstWebExam test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_web_exam.moc"
