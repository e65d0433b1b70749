// The web view bridge and the web exam screen in a real WebEngine view offscreen, against pages served
// from 127.0.0.1: page reports, the page's commands, history, load failures, the origin and address
// rules, the session cleared on logout, and the page told its size. The view comes from the web plugin,
// loaded from disk, with the engine set up after the application exists, as in the app.
#include "ScreenFixture.h"
#include "WebViewFixture.h"
#include "app/NativeOverlayLayer.h"
#include "app/consts/Texts.h"
#include "app/consts/ZEQEvent.h"
#include "app/account/ScreenIntro.h"
#include "app/web/ScreenWebview.h"
#include "app/screens/WebViewBackend.h"
#include "app/screens/WebViewHost.h"
#include "app/screens/ZEQWebview.h"
#include "plugins/FeaturePlugins.h"
#include "stage/NativeStage.h"
#include "tools/ZEQStageOrientation.h"
#include "uikit/theme/ZEQBaseTheme.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace zeq;
using test::ScriptedServer;

namespace {

// A page of the exam site: reports what it sees to /seen, and its size when told.
QByteArray examPage(const QByteArray &title)
{
    // The report is sent before the cookie and the stored value are set. A first visit therefore
    // reports both as empty, and the next page of the same session reports sid=abc and v. The link
    // fills the lower 70% of the view, which gives tapLink a target that does not depend on text
    // layout.
    return "<!DOCTYPE html><html><head><title>" + title + "</title></head><body><h1>" + title +
           "</h1><a id=\"next\" href=\"/exam2\" "
           "style=\"position:fixed;left:0;top:30%;width:100%;height:70%\">"
           "next</a><script>"
           "function seen(q) { var i = new Image(); i.src = '/seen?' + q; }"
           "function onResize(size) { seen('resize=' + size); }"
           "seen('page=" +
           title +
           "&cookie=' + encodeURIComponent(document.cookie) +"
           " '&stored=' + (localStorage.getItem('k') || '') + '&qt=' + (typeof qt) +"
           " '&keys=' + Object.keys(window.ZEQ || {}).join(','));"
           "document.cookie = 'sid=abc; path=/'; localStorage.setItem('k', 'v');"
           "</script></body></html>";
}

} // namespace

class TstWebview : public QObject {
    Q_OBJECT
    test::ScreenFixture f;
    // Listens on another port of the same host, which makes its pages a different origin from
    // those of f.server.
    std::unique_ptr<ScriptedServer> m_other;
    test::WebViewFixture m_web;

    WebViewBackend *m_backend = nullptr;

    WebViewHost *host() const { return ZEQWebview::host(); }
    // The host's WebEngine view, in the window.
    QQuickItem *view() const
    {
        std::function<QQuickItem *(QQuickItem *)> find = [&](QQuickItem *item) -> QQuickItem * {
            if (item->objectName() == QLatin1String("webExamView"))
                return item;
            for (QQuickItem *child : item->childItems())
                if (QQuickItem *found = find(child))
                    return found;
            return nullptr;
        };
        return find(m_web.window->contentItem());
    }
    QStringList bridgeEvents(const QString &type) const { return m_web.of(type); }
    // The /seen reports of the page, as "key=value&..." texts.
    QStringList seen(const ScriptedServer &server) const
    {
        QStringList out;
        for (const auto &r : server.requests())
            if (r.path == QLatin1String("/seen"))
                out << QString::fromUtf8(QByteArray::fromPercentEncoding(r.rawQuery));
        return out;
    }
    bool waitForSeen(const QString &part, const ScriptedServer &server) const
    {
        return QTest::qWaitFor(
            [&] {
                const QStringList all = seen(server);
                return std::any_of(all.cbegin(), all.cend(),
                                   [&](const QString &s) { return s.contains(part); });
            },
            20000);
    }
    bool waitForFinished(int count) const
    {
        return QTest::qWaitFor([&] { return bridgeEvents(ZEQEvent::PAGE_FINISHED).size() >= count; }, 20000);
    }
    void runInPage(const QString &script) const { host()->runJavaScript(script); }
    // The overlay layer as the root view has it, of the test's engine, with no view yet: the bridge
    // makes its own on the first page.
    std::unique_ptr<NativeOverlayLayer> layerWithoutView() const
    {
        ZEQWebview::setHost(nullptr);
        auto layer = std::make_unique<NativeOverlayLayer>();
        QQmlEngine::setContextForObject(layer.get(), m_web.engine->rootContext());
        layer->setParentItem(m_web.window->contentItem());
        return layer;
    }
    // A tap on the page's link, as a user gives it: history counts only steps the user took.
    void tapLink() const
    {
        ZEQWebview::show();
        if (host()->geometry().height() < 300)
            host()->setGeometry(QRectF(0, 0, 360, 640));
        const QPointF centre = host()->geometry().center() + QPointF(0, 100);
        m_web.window->requestActivate();
        view()->forceActiveFocus();
        QTest::qWait(200); // the page's new size reaches its renderer
        QTest::mouseMove(m_web.window.get(), centre.toPoint());
        QTest::mousePress(m_web.window.get(), Qt::LeftButton, {}, centre.toPoint());
        QTest::mouseRelease(m_web.window.get(), Qt::LeftButton, {}, centre.toPoint(), 50);
    }

private slots:
    void initTestCase()
    {
        m_web.openWindow();
        m_backend = platform::FeaturePlugins::find<WebViewBackend>(WebViewBackend::PLUGIN);
        QVERIFY(m_backend);
        m_backend->prepareEngine();
    }

    void init()
    {
        m_other = std::make_unique<ScriptedServer>();
        f.setUp();
        f.server->route("/exam", ScriptedServer::text(examPage("first")));
        f.server->route("/exam2", ScriptedServer::text(examPage("second")));
        f.server->route("/seen", ScriptedServer::text("", 204));
        f.server->route("/favicon.ico", ScriptedServer::text("", 404));
        m_other->setDefault(ScriptedServer::text("<html><body>other<script>"
                                                 "window.ZEQ && ZEQ.postMessage('button_back()');"
                                                 "</script></body></html>"));
        Server::reset();
        QJsonObject config{{"BASE", f.server->url("/api.php")},
                           {"VERSION", "1.0.4"},
                           {"PREFIX", "demo"},
                           {"PUBLISHER", "Demo"},
                           {"BASE_WEBVIEW_EXAM", f.server->url("/exam")}};
        Server::setPublisher(config);
        ZEQWebview::setHost(m_backend->createHost(m_web.engine.get(), m_web.window->contentItem()));
        QVERIFY(host());
        QVERIFY(view());
        m_web.listen(this);
    }

    void cleanup()
    {
        // Listening stops first, so nothing raised while the host is being removed is recorded.
        // The host is removed before the servers, so no view is left asking a server that is gone.
        test::WebViewFixture::stopListening(this);
        ZEQWebview::setHost(nullptr);
        // Some tests set a scale of 1 or 2; without this the value would carry over into the next
        // test.
        ZEQBaseTheme::setContentScaleFactor(std::nullopt);
        f.tearDown();
        m_other.reset();
    }

    void resizeScript_data()
    {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QString>("script");
        // Each side is multiplied by the scale and the position is left out: 320x480 at 2 gives
        // 640x960, whatever the 44 is. In the next row 321 times 1.5 stays 481.5 rather than being
        // rounded, and 720 is written without a decimal point.
        QTest::newRow("scale 2") << QRectF(0, 44, 320, 480) << 2.0 << "onResize('640x960')";
        QTest::newRow("scale 1.5 with a fraction")
            << QRectF(0, 0, 321, 480) << 1.5 << "onResize('481.5x720')";
        QTest::newRow("scale 1") << QRectF(0, 0, 360, 596) << 1.0 << "onResize('360x596')";
    }
    void resizeScript()
    {
        QFETCH(QRectF, rect);
        QFETCH(double, scale);
        QFETCH(QString, script);
        QCOMPARE(ZEQWebview::resizeScript(rect, scale), script);
    }

    void origins_data()
    {
        // Qt Test calls a data function before init, so the server for these rows does not exist
        // yet. Rows of its own origin are given as paths, and origins() completes them.
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("exam page") << "/exam?ref=mobile" << true;
        QTest::newRow("another path of the origin") << "/other" << true;
        // Differs from the exam site in nothing but the port and is still refused, while a
        // different path or query is accepted.
        QTest::newRow("another port") << "http://127.0.0.1:1/exam" << false;
        QTest::newRow("another host") << "http://localhost/exam" << false;
        QTest::newRow("https of the host") << "https://127.0.0.1/exam" << false;
        QTest::newRow("file") << "file:///exam" << false;
        QTest::newRow("empty") << "" << false;
    }
    void origins()
    {
        QFETCH(QString, page);
        QFETCH(bool, accepted);
        const QUrl url(page.startsWith(u'/') ? f.server->url(page) : page);
        QCOMPARE(ZEQWebview::acceptsMessagesFrom(url), accepted);
    }

    void navigationRules_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("http") << "http://127.0.0.1/x" << true;
        QTest::newRow("https") << "https://example.org/x" << true;
        QTest::newRow("empty page") << "about:blank" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("data") << "data:text/html,x" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("custom scheme") << "zeqapp://open" << false;
        QTest::newRow("http without host") << "http:///x" << false;
    }
    void navigationRules()
    {
        QFETCH(QString, address);
        QFETCH(bool, allowed);
        QCOMPARE(WebViewHost::allowsNavigation(QUrl(address)), allowed);
    }

    // The page gets ZEQ.postMessage and nothing of the channel; its message reaches the app.
    void pageFinishedAndMessage()
    {
        ZEQWebview::loadUrl(Server::BASE_WEBVIEW_EXAM);
        QVERIFY(waitForFinished(1));
        QVERIFY(bridgeEvents(ZEQEvent::PAGE_FINISHED).first().contains("/exam"));
        QVERIFY(waitForSeen("page=first", *f.server));
        // The first report is the one the page sent while loading, so it shows what the page's own
        // scripts could see at that time.
        const QString report = seen(*f.server).first();
        QVERIFY2(report.contains("qt=undefined") && report.contains("keys=postMessage"), qPrintable(report));
        runInPage("ZEQ.postMessage('button_go_back(1)')");
        QVERIFY(QTest::qWaitFor([&] { return !bridgeEvents(ZEQEvent::RECEIVED_MESSAGE_FROM_JS).isEmpty(); },
                                20000));
        // Comparing the whole list checks that the text arrives unchanged, with its argument, and
        // that it arrives once.
        QCOMPARE(bridgeEvents(ZEQEvent::RECEIVED_MESSAGE_FROM_JS), QStringList{"button_go_back(1)"});
    }

    // A page of another origin, reached by a link, is shown but cannot send commands.
    void secondOriginIgnored()
    {
        ZEQWebview::loadUrl(Server::BASE_WEBVIEW_EXAM);
        QVERIFY(waitForFinished(1));
        // The page itself moves to the other server, so this does not go through the bridge's
        // loadUrl.
        runInPage(QStringLiteral("location.href = '%1'").arg(m_other->url("/corporate")));
        QVERIFY(waitForFinished(2));
        // Both servers share a host, so the port is what tells their pages apart.
        QVERIFY(bridgeEvents(ZEQEvent::PAGE_FINISHED).last().contains(QString::number(m_other->port())));
        runInPage("ZEQ.postMessage('button_back()')");
        // A refused message leaves no trace to wait for, so the test allows time for one to arrive
        // before it checks that none did.
        QTest::qWait(1500);
        QVERIFY(bridgeEvents(ZEQEvent::RECEIVED_MESSAGE_FROM_JS).isEmpty());
    }

    // Only http and https open; a new window opens in the same view.
    void addressRules()
    {
        ZEQWebview::loadUrl(Server::BASE_WEBVIEW_EXAM);
        QVERIFY(waitForFinished(1));
        // Both moves start from the page. They must leave the address as it was and raise no
        // second finished report.
        runInPage("location.href = 'file:///etc/passwd'");
        runInPage("location.href = 'data:text/html,<p>x</p>'");
        QTest::qWait(1000);
        QVERIFY(host()->url().path().endsWith("/exam"));
        QCOMPARE(bridgeEvents(ZEQEvent::PAGE_FINISHED).size(), 1);
        runInPage(QStringLiteral("window.open('%1')").arg(f.server->url("/exam2")));
        QVERIFY(waitForFinished(2));
        QVERIFY(host()->url().path().endsWith("/exam2"));
        // The same rule has to hold for an address given by the app, not just for one a page asks
        // for.
        ZEQWebview::loadUrl("file:///etc/passwd");
        QTest::qWait(500);
        QVERIFY(host()->url().path().endsWith("/exam2"));
    }

    void goBackAfterTwoPages()
    {
        ZEQWebview::goBack(); // nothing to go back to: nothing happens
        QVERIFY(!ZEQWebview::canGoBack());
        ZEQWebview::loadUrl(Server::BASE_WEBVIEW_EXAM);
        QVERIFY(waitForFinished(1));
        // The first page alone is no history, so there is still nothing to go back to.
        QVERIFY(!ZEQWebview::canGoBack());
        tapLink();
        QVERIFY(waitForFinished(2));
        // The finished report may come before the history is updated, so this is awaited rather
        // than checked at once.
        QVERIFY(QTest::qWaitFor([] { return ZEQWebview::canGoBack(); }, 5000));
        ZEQWebview::goBack();
        QVERIFY(waitForFinished(3));
        QVERIFY(host()->url().path().endsWith("/exam"));
    }

    void errorForFailingPage_data()
    {
        QTest::addColumn<int>("kind");
        // Kind 0 reaches a server that drops the connection; kind 1 finds no server at all. Both
        // must end in ERROR without a finished report.
        QTest::newRow("connection dropped") << 0;
        QTest::newRow("nothing listening") << 1;
    }
    void errorForFailingPage()
    {
        QFETCH(int, kind);
        QString address = f.server->url("/broken");
        if (kind == 0)
            f.server->route("/broken", ScriptedServer::drop());
        else
            address = QStringLiteral("http://127.0.0.1:1/broken");
        ZEQWebview::loadUrl(address);
        QVERIFY(QTest::qWaitFor([&] { return !bridgeEvents(ZEQEvent::ERROR).isEmpty(); }, 20000));
        QVERIFY(bridgeEvents(ZEQEvent::PAGE_FINISHED).isEmpty());
    }

    // The view is made for the first page, after the calls before it: their place and visibility are
    // its own from the start; a script asked for before any page is not kept.
    void viewMadeForTheFirstPage()
    {
        const auto layer = layerWithoutView();
        ZEQWebview::resize(QRectF(0, 50, 360, 590));
        ZEQWebview::show();
        ZEQWebview::callJS("seen('early')");
        QVERIFY(!ZEQWebview::canGoBack());
        ZEQWebview::loadUrl(Server::BASE_WEBVIEW_EXAM);
        QVERIFY(!host());
        QVERIFY(waitForFinished(1));
        QVERIFY(host());
        QCOMPARE(view()->parentItem(), layer.get());
        QCOMPARE(host()->geometry(), QRectF(0, 50, 360, 590));
        QVERIFY(host()->shown());
        QVERIFY(waitForSeen("page=first", *f.server));
        ZEQWebview::callJS("seen('late')");
        QVERIFY(waitForSeen("late", *f.server));
        QVERIFY(!seen(*f.server).join(u' ').contains("early"));
        ZEQWebview::setHost(nullptr);
    }

    // Left before the view was made: no view, no request; the next page gets one, hidden, with its
    // default place.
    void stoppedBeforeTheView()
    {
        const auto layer = layerWithoutView();
        ZEQWebview::show();
        ZEQWebview::loadUrl(Server::BASE_WEBVIEW_EXAM);
        ZEQWebview::stopLoad();
        QTest::qWait(500);
        QVERIFY(!host());
        QCOMPARE(f.server->requestCount(), 0);
        ZEQWebview::loadUrl(Server::BASE_WEBVIEW_EXAM);
        QVERIFY(waitForFinished(1));
        QVERIFY(!host()->shown());
        ZEQWebview::setHost(nullptr);
    }

    // After stopLoad the view is hidden and empty, and a late report raises nothing.
    void stopLoadSilencesLateReports()
    {
        f.server->route("/slow", ScriptedServer::Reply{ScriptedServer::Reply::Kind::Body, 200,
                                                       "<html><body>slow</body></html>",
                                                       "text/html; charset=utf-8", 800});
        ZEQWebview::loadUrl(f.server->url("/slow"));
        ZEQWebview::show();
        // The load is known to be under way once the server has the request. Stopping sooner would
        // not show what happens to a report that comes late.
        QVERIFY(f.server->waitForRequests(1, 10000));
        ZEQWebview::stopLoad();
        QVERIFY(!host()->shown());
        QTest::qWait(2000);
        // Stopping moves the view to the empty page, and that load must not be reported either.
        QVERIFY(m_web.reports.isEmpty());
        QCOMPARE(host()->url(), QUrl("about:blank"));
    }

    // Placed at the rectangle in points; the page is told its size in pixels.
    void resizeTellsThePage()
    {
        ZEQBaseTheme::setContentScaleFactor(2);
        ZEQWebview::loadUrl(Server::BASE_WEBVIEW_EXAM);
        QVERIFY(waitForFinished(1));
        // Sent after the page has finished, because onResize is defined by the page's own script.
        // The geometry stays in points, while the page hears 320 and 480 doubled.
        ZEQWebview::resize(QRectF(0, 44, 320, 480));
        QCOMPARE(host()->geometry(), QRectF(0, 44, 320, 480));
        QVERIFY(waitForSeen("resize=640x960", *f.server));
    }

    // Cookies and storage of one user are gone for the next after logout.
    void logoutClearsTheSession()
    {
        ZEQWebview::loadUrl(Server::BASE_WEBVIEW_EXAM);
        QVERIFY(waitForFinished(1));
        ZEQWebview::loadUrl(f.server->url("/exam2"));
        // Shows that the session really held a cookie and a stored value; without this step,
        // finding them empty later would prove nothing.
        QVERIFY(waitForSeen("page=second&cookie=sid=abc&stored=v", *f.server));
        ZEQWebview::stopLoad();
        ScreenIntro intro;
        intro.answerLogout(true);
        ZEQWebview::loadUrl(Server::BASE_WEBVIEW_EXAM);
        QVERIFY(QTest::qWaitFor([&] { return seen(*f.server).size() >= 3; }, 20000));
        // The third report comes from the load after logout. Cutting it at "&qt" leaves the page,
        // cookie and stored parts, and the last two must be empty.
        QCOMPARE(seen(*f.server).at(2).section("&qt", 0, 0), QStringLiteral("page=first&cookie=&stored="));
        const auto &requests = f.server->requests();
        // /exam was asked for twice, before and after logout, so the search runs from the end to
        // find the later request. Its headers show what the browser sent, apart from what the
        // page's script could read.
        const auto lastPage = std::find_if(requests.crbegin(), requests.crend(),
                                           [](const auto &r) { return r.path == QLatin1String("/exam"); });
        QVERIFY(lastPage != requests.crend());
        QVERIFY(!lastPage->headers.contains("cookie"));
    }

    // The screen: loading, then the page placed over the content area; the page's command closes it
    // once and the orientation returns to the default.
    void screenShowsPageAndClosesByCommand()
    {
        ScreenWebview screen;
        int completes = 0;
        screen.events().addEventListener(ZEQEvent::COMPLETE, [&](const QVariant &) { ++completes; });
        screen.setContentArea(QRectF(0, 50, 360, 590));
        screen.transitionInStart();
        screen.transitionInComplete();
        // The page is asked for when the slide in completes, and loading stays on until the page
        // has finished.
        QVERIFY(screen.loading());
        QVERIFY(ZEQStageOrientation::stage().autoOrients());
        QVERIFY(waitForFinished(1));
        QVERIFY(!screen.loading());
        QVERIFY(host()->shown());
        QCOMPARE(host()->geometry(), QRectF(0, 50, 360, 590));
        // A second page opened inside the first shows without the loading group.
        tapLink();
        QVERIFY(waitForFinished(2));
        QVERIFY(!screen.loading());
        QVERIFY(QTest::qWaitFor([&] { return screen.canGoBack(); }, 5000));
        // Three messages arrive in a row while the view still has a page to go back to. Together
        // they must raise COMPLETE once.
        runInPage("ZEQ.postMessage('dispose()'); ZEQ.postMessage('button_back()'); "
                  "ZEQ.postMessage('button_back()')");
        QVERIFY(QTest::qWaitFor([&] { return completes > 0; }, 20000));
        // Gives the remaining messages time to arrive, so that a second COMPLETE would be counted.
        QTest::qWait(300);
        QCOMPARE(completes, 1);
        QVERIFY(!ZEQStageOrientation::stage().autoOrients());
        screen.transitionOutStart();
        QVERIFY(!host()->shown());
    }

    // Rotation: the content area changes and the page hears its new size.
    void screenFollowsRotation()
    {
        // At scale 1 points and pixels are equal, so the reported sizes match the rectangles given
        // to the screen.
        ZEQBaseTheme::setContentScaleFactor(1);
        ScreenWebview screen;
        screen.setContentArea(QRectF(0, 50, 360, 590));
        screen.transitionInStart();
        screen.transitionInComplete();
        QVERIFY(waitForFinished(1));
        QVERIFY(waitForSeen("resize=360x590", *f.server));
        screen.setContentArea(QRectF(0, 50, 640, 310));
        // The view is placed at once, but the page's report of its new size has to be awaited.
        QCOMPARE(host()->geometry(), QRectF(0, 50, 640, 310));
        QVERIFY(waitForSeen("resize=640x310", *f.server));
        screen.transitionOutStart();
    }

    void screenClosesOnError()
    {
        // Replaces the route set by init, so the address the screen loads by itself is the one
        // that fails.
        f.server->route("/exam", ScriptedServer::drop());
        ScreenWebview screen;
        int completes = 0;
        screen.events().addEventListener(ZEQEvent::COMPLETE, [&](const QVariant &) { ++completes; });
        screen.transitionInStart();
        screen.transitionInComplete();
        QVERIFY(QTest::qWaitFor([&] { return completes == 1; }, 20000));
        QVERIFY(!screen.loading());
        // The whole list is compared, so one failure must show exactly one alert.
        QCOMPARE(f.alerts, QStringList{Texts::ALERT_ERROR_WEBVIEW});
    }

    // Closed while sliding in: the page is never asked for.
    void closeDuringPushLoadsNothing()
    {
        ScreenWebview screen;
        screen.transitionInStart();
        screen.close();
        screen.transitionOutStart();
        // The end of the slide is still reported after the screen was closed, and it must not
        // start the load.
        screen.transitionInComplete();
        QTest::qWait(1000);
        QCOMPARE(f.server->requestCount(), 0);
        QVERIFY(!screen.loading());
        QVERIFY(!host()->shown());
    }
};

int main(int argc, char **argv)
{
    // Qt WebEngine needs its process-wide setup before the application object exists.
    ZEQWebview::prepareProcess();
    QGuiApplication app(argc, argv);
    TstWebview test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_webview.moc"
