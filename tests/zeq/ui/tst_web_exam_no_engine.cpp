// The web exam when the web plugin gives no engine (missing, or not loadable): "Kurumsal Denemeler"
// closes the screen with the alert of a page that fails, every time, instead of loading for ever.
#include "TestServer.h"
#include "UiHarness.h"
#include "UiTestCase.h"
#include "ZEQ.h"
#include "app/Main.h"
#include "app/Overlays.h"
#include "app/consts/Texts.h"
#include "app/screens/ScreenNavigator.h"
#include "app/screens/WebViewBackend.h"
#include "app/screens/ZEQWebview.h"
#include "app/tools/PasswordDigest.h"
#include "app/tools/SOData.h"
#include "app/tools/User.h"
#include "plugins/FeaturePlugins.h"
#include "system/ExternalBrowser.h"

#include <QGuiApplication>
#include <QQuickStyle>
#include <QTest>

using namespace zeq;
using server::test::TestServer;
using test::UiHarness;
using test::UiTestCase;

class TstWebExamNoEngine : public UiTestCase {
    Q_OBJECT
    std::unique_ptr<TestServer> m_server;
    QList<ScreenId> stack() const { return Main::instance()->navigator()->stack(); }

private slots:
    void initTestCase()
    {
        platform::ExternalBrowser::setHandler([](const QUrl &) {});
        m_server = std::make_unique<TestServer>();
        const QString base = QStringLiteral("http://127.0.0.1:%1").arg(m_server->port());
        prepare(UiHarness::publisherJson(base + "/api.php", {{"PUBLISHER", "Demo Yayınları"},
                                                             {"BASE_WEBVIEW_EXAM", base + "/webexam.php"}}));
        // A saved login of the demo account, as a successful login leaves it.
        SOData::initialize();
        User::mail = QStringLiteral("demo@ornek.com");
        User::password = passwordDigest(QStringLiteral("demo1234"));
        SOData::saveloginData(true);
        User::clear();
        QVERIFY(startApp());
    }

    void init() {}

    void alertEveryTime()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!User::token.isEmpty(), 10000); // the saved login signs in
        for (int attempt = 1; attempt <= 2; ++attempt) {
            QVERIFY(click("introButton3"));
            QTRY_VERIFY_WITH_TIMEOUT(Overlays::instance()->alertVisible(), 10000);
            QCOMPARE(Overlays::instance()->alertMessage(), Texts::ALERT_ERROR_WEBVIEW);
            QTRY_COMPARE_WITH_TIMEOUT(stack(), QList<ScreenId>{ScreenId::SCREEN_INTRO}, 10000);
            QVERIFY(!visible("webviewLoading"));
            QVERIFY(!ZEQWebview::host());
            Overlays::instance()->hideAlert();
            QTRY_VERIFY(UiHarness::settled(window()) && !Overlays::instance()->alertVisible());
        }
        QVERIFY(!platform::FeaturePlugins::loaded(WebViewBackend::PLUGIN));
    }
};

int main(int argc, char **argv)
{
    // Before anything asks for it: the plugin gives no entry, as a missing or broken one does.
    platform::FeaturePlugins::registerLinked(WebViewBackend::PLUGIN,
                                             [] { return static_cast<QObject *>(nullptr); });
    ZEQWebview::prepareProcess();
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("ZeqStyle"));
    TstWebExamNoEngine test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_web_exam_no_engine.moc"
