// The phone web view path (Qt WebView, whose desktop backend is the web engine): page reports, the
// fragment message route with its reset, the origin check, load failures, and the fragment reader.
// The web plugin is linked in, as phones have it.
#include "ScreenFixture.h"
#include "WebViewFixture.h"
#include "app/consts/ZEQEvent.h"
#include "app/screens/ZEQWebview.h"
#include "app/web/engine/WebViewPhoneHost.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtWebView/qtwebviewfunctions.h>

using namespace zeq;
using test::ScriptedServer;

namespace {
// Posts through the fragment without the load's secret, as a page would that does not use the host's
// ZEQ.postMessage.
const QByteArray PAGE = "<!DOCTYPE html><html><body><h1>exam</h1><script>"
                        "function postToApp(m) { location.hash = 'zeq=' + encodeURIComponent(m); }"
                        "</script></body></html>";
} // namespace

class TstWebviewPhone : public QObject {
    Q_OBJECT
    test::ScreenFixture f;
    std::unique_ptr<ScriptedServer> m_other;
    test::WebViewFixture m_web;

    // The unchecked cast relies on init having installed a WebViewPhoneHost.
    WebViewPhoneHost *host() const { return static_cast<WebViewPhoneHost *>(ZEQWebview::host()); }
    QStringList events(const QString &type) const { return m_web.of(type); }

private slots:
    void initTestCase() { m_web.openWindow(); }
    void init()
    {
        f.setUp();
        m_other = std::make_unique<ScriptedServer>();
        f.server->route("/exam", ScriptedServer::text(PAGE));
        m_other->setDefault(ScriptedServer::text(PAGE));
        Server::reset();
        Server::setPublisher(QJsonObject{{"BASE", f.server->url("/api.php")},
                                         {"PREFIX", "demo"},
                                         {"BASE_WEBVIEW_EXAM", f.server->url("/exam")}});
        ZEQWebview::setHost(new WebViewPhoneHost(m_web.engine.get(), m_web.window->contentItem()));
        QVERIFY(host()->valid());
        m_web.listen(this);
    }
    void cleanup()
    {
        // The listener goes before the host, and the host before the servers, so that taking the
        // view down records no events.
        test::WebViewFixture::stopListening(this);
        ZEQWebview::setHost(nullptr);
        f.tearDown();
        m_other.reset();
    }

    void messageOf_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("secret");
        QTest::addColumn<bool>("isMessage");
        QTest::addColumn<QString>("message");
        QTest::newRow("command") << "http://h/p#zeq=s3.button_back()" << "s3" << true << "button_back()";
        QTest::newRow("encoded") << "http://h/p#zeq=s3.f(%7Bx%3A1%7D%2C%20%C3%A7)" << "s3" << true << "f({x:1}, ç)";
        QTest::newRow("empty message") << "http://h/p#zeq=s3." << "s3" << true << "";
        QTest::newRow("without the secret") << "http://h/p#zeq=button_back()" << "s3" << false << "";
        QTest::newRow("another secret") << "http://h/p#zeq=s4.button_back()" << "s3" << false << "";
        QTest::newRow("secret's start only") << "http://h/p#zeq=s.button_back()" << "s3" << false << "";
        QTest::newRow("no secret yet") << "http://h/p#zeq=.button_back()" << "" << false << "";
        QTest::newRow("other fragment") << "http://h/p#top" << "s3" << false << "";
        QTest::newRow("no fragment") << "http://h/p?zeq=s3.x" << "s3" << false << "";
    }
    void messageOf()
    {
        QFETCH(QString, address);
        QFETCH(QString, secret);
        QFETCH(bool, isMessage);
        QFETCH(QString, message);
        const auto got = WebViewPhoneHost::messageOf(QUrl(address), secret);
        QCOMPARE(got.has_value(), isMessage);
        if (got)
            QCOMPARE(*got, message);
    }

    // The same message twice arrives twice: the host resets the address after reading it. A fragment
    // message without the load's secret is not heard.
    void fragmentRoute()
    {
        ZEQWebview::loadUrl(Server::BASE_WEBVIEW_EXAM);
        QTRY_VERIFY_WITH_TIMEOUT(!events(ZEQEvent::PAGE_FINISHED).isEmpty(), 20000);
        host()->runJavaScript("ZEQ.postMessage('button_go_back()')");
        QTRY_COMPARE_WITH_TIMEOUT(events(ZEQEvent::RECEIVED_MESSAGE_FROM_JS).size(), 1, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(host()->url().fragment().isEmpty(), 10000);
        host()->runJavaScript("postToApp('button_back()')");
        QTRY_VERIFY_WITH_TIMEOUT(host()->url().fragment().startsWith("zeq="), 10000);
        host()->runJavaScript("ZEQ.postMessage('button_go_back()')"); // the object the host gives the page
        QTRY_COMPARE_WITH_TIMEOUT(events(ZEQEvent::RECEIVED_MESSAGE_FROM_JS).size(), 2, 20000);
        QCOMPARE(events(ZEQEvent::RECEIVED_MESSAGE_FROM_JS),
                 (QStringList{"button_go_back()", "button_go_back()"}));
    }

    // A page elsewhere sends the view to the exam site's address with a message in the fragment, even
    // with the secret it was itself given: the exam page's load has a new one, and nothing is heard.
    void messageFromElsewhereIgnored()
    {
        ZEQWebview::loadUrl(m_other->url("/corporate"));
        QTRY_VERIFY_WITH_TIMEOUT(!events(ZEQEvent::PAGE_FINISHED).isEmpty(), 20000);
        const QString stolen = host()->secret();
        QVERIFY(!stolen.isEmpty());
        host()->runJavaScript(QStringLiteral("location.href = '%1#zeq=%2.button_back()'")
                                  .arg(Server::BASE_WEBVIEW_EXAM, stolen));
        QTRY_VERIFY_WITH_TIMEOUT(events(ZEQEvent::PAGE_FINISHED).size() >= 2, 20000);
        QVERIFY(!host()->secret().isEmpty());
        QVERIFY(host()->secret() != stolen);
        host()->runJavaScript("ZEQ.postMessage('button_go_back()')");
        QTRY_COMPARE_WITH_TIMEOUT(events(ZEQEvent::RECEIVED_MESSAGE_FROM_JS).size(), 1, 20000);
        QCOMPARE(events(ZEQEvent::RECEIVED_MESSAGE_FROM_JS), QStringList{"button_go_back()"});
    }

    void secondOriginIgnored()
    {
        ZEQWebview::loadUrl(m_other->url("/corporate"));
        QTRY_VERIFY_WITH_TIMEOUT(!events(ZEQEvent::PAGE_FINISHED).isEmpty(), 20000);
        QSignalSpy posted(host(), &WebViewHost::messagePosted);
        host()->runJavaScript("ZEQ.postMessage('button_back()')");
        QTRY_COMPARE_WITH_TIMEOUT(posted.size(), 1, 20000); // the view read it; the bridge refused it
        QVERIFY(events(ZEQEvent::RECEIVED_MESSAGE_FROM_JS).isEmpty());
    }

    void errorForFailingPage()
    {
        // The server drops the connection, which must end in ERROR and no finished report.
        f.server->route("/broken", ScriptedServer::drop());
        ZEQWebview::loadUrl(f.server->url("/broken"));
        QTRY_VERIFY_WITH_TIMEOUT(!events(ZEQEvent::ERROR).isEmpty(), 20000);
        QVERIFY(events(ZEQEvent::PAGE_FINISHED).isEmpty());
    }

    void stopHidesAndEmpties()
    {
        ZEQWebview::loadUrl(Server::BASE_WEBVIEW_EXAM);
        QTRY_VERIFY_WITH_TIMEOUT(!events(ZEQEvent::PAGE_FINISHED).isEmpty(), 20000);
        ZEQWebview::show();
        ZEQWebview::stopLoad();
        QVERIFY(!host()->shown());
        // Hiding takes effect at once, but the move to the empty page is asynchronous and has to
        // be awaited.
        QTRY_COMPARE(host()->url(), QUrl("about:blank"));
    }
};

int main(int argc, char **argv)
{
    // Qt WebView has to be initialized before the application object is created.
    QtWebView::initialize();
    QGuiApplication app(argc, argv);
    TstWebviewPhone test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_webview_phone.moc"
