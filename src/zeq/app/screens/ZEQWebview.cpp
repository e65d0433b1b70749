#include "ZEQWebview.h"

#include "NativeOverlayLayer.h"
#include "WebViewBackend.h"
#include "WebViewHost.h"
#include "app/consts/Server.h"
#include "app/consts/ZEQEvent.h"
#include "plugins/FeaturePlugins.h"
#include "tools/Logger.h"
#include "uikit/theme/ZEQBaseTheme.h"

#include <QCoreApplication>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTimer>
#include <cmath>

#include <unistd.h>

namespace zeq {

namespace {
bool g_prepared = false;
// Becomes null by itself if the host is destroyed elsewhere, which the null checks below rely on.
QPointer<WebViewHost> g_host;
// The page reports reach the app only between loadUrl and stopLoad.
bool g_subscribed = false;

// Until the view exists: the page it is to open, and where it goes and whether it shows.
QUrl g_pendingUrl;
QRectF g_geometry;
bool g_shown = false;
// A view is to be made after the next frame; a new ticket drops a request made before.
bool g_creationScheduled = false;
int g_creationTicket = 0;

// Whole values print without a fraction and others lose their trailing zeros: 750.0 gives "750",
// and 562.5 goes from "562.500000" to "562.5". The 1e15 bound keeps the integer cast exact.
QString plainNumber(double v)
{
    if (v == std::floor(v) && std::abs(v) < 1e15)
        return QString::number(qint64(v));
    QString text = QString::number(v, 'f', 6);
    while (text.endsWith(u'0'))
        text.chop(1);
    return text;
}

// Fills in the scheme's usual port, so an https address that names 443 equals one that names none.
int defaultPort(const QUrl &url)
{
    return url.port(url.scheme().toLower() == QLatin1String("https") ? 443 : 80);
}

// The host is also the context of the connections, so they end with it; connecting the same host
// twice would dispatch each report twice.
void connectHost(WebViewHost *host)
{
    QObject::connect(host, &WebViewHost::pageFinished, host, [](const QUrl &url) {
        if (g_subscribed)
            ZEQWebview::dispatchEvent(ZEQEvent::PAGE_FINISHED, url.toString());
    });
    QObject::connect(host, &WebViewHost::pageFailed, host, [](const QUrl &) {
        if (g_subscribed)
            ZEQWebview::dispatchEvent(ZEQEvent::ERROR);
    });
    QObject::connect(host, &WebViewHost::messagePosted, host, [](const QUrl &page, const QString &text) {
        if (!g_subscribed)
            return;
        // Checked per message, because the view may have moved to another page since the load.
        if (!ZEQWebview::acceptsMessagesFrom(page)) {
            Logger::log("ZEQWebview", "message from another origin ignored");
            return;
        }
        ZEQWebview::dispatchEvent(ZEQEvent::RECEIVED_MESSAGE_FROM_JS, text);
    });
}

// The bridge is ready once the root view has built the overlay layer the view will go into.
void waitForLayer(const std::function<void()> &ready, int triesLeft)
{
    NativeOverlayLayer *layer = NativeOverlayLayer::instance();
    if (!layer || !qmlEngine(layer)) {
        if (triesLeft <= 0) {
            Logger::log("ZEQWebview", "no overlay layer: no web view");
            if (ready)
                ready();
            return;
        }
        QTimer::singleShot(20, [ready, triesLeft] { waitForLayer(ready, triesLeft - 1); });
        return;
    }
    if (ready)
        ready();
}

// The view from the web plugin, in the overlay layer; null (logged) when it cannot be made.
WebViewHost *createHost()
{
    if (!g_prepared) {
        Logger::log("ZEQWebview", "the web engine was not prepared: no web view");
        return nullptr;
    }
    NativeOverlayLayer *layer = NativeOverlayLayer::instance();
    QQmlEngine *engine = layer ? qmlEngine(layer) : nullptr;
    if (!engine) {
        Logger::log("ZEQWebview", "no overlay layer: no web view");
        return nullptr;
    }
    auto *backend = platform::FeaturePlugins::find<WebViewBackend>(WebViewBackend::PLUGIN);
    if (!backend) {
        Logger::log("ZEQWebview", "the web engine is missing: no web view");
        return nullptr;
    }
    backend->prepareEngine();
    WebViewHost *host = backend->createHost(engine, layer);
    if (!host)
        Logger::log("ZEQWebview", "the web view was not made");
    return host;
}

void install(WebViewHost *host)
{
    g_host = host;
    connectHost(host);
}

// Makes the view for the page asked for and gives it what was kept; a page that cannot get a view
// fails as a page that does not load.
void createForPendingPage()
{
    if (g_host || !g_subscribed || g_pendingUrl.isEmpty())
        return; // stopped meanwhile
    const QUrl url = g_pendingUrl;
    g_pendingUrl.clear();
    WebViewHost *host = createHost();
    if (!host) {
        ZEQWebview::dispatchEvent(ZEQEvent::ERROR);
        return;
    }
    install(host);
    if (!g_geometry.isEmpty())
        host->setGeometry(g_geometry);
    host->setShown(g_shown);
    host->load(url);
}

// Loading the engine holds the event loop for a moment: the window first draws what the screen shows
// meanwhile (its loading group). A window that draws nothing new gets its view all the same.
void scheduleCreation()
{
    if (g_creationScheduled)
        return;
    g_creationScheduled = true;
    const int ticket = ++g_creationTicket;
    auto once = [ticket] {
        if (ticket != g_creationTicket || !g_creationScheduled)
            return;
        g_creationScheduled = false;
        createForPendingPage();
    };
    NativeOverlayLayer *layer = NativeOverlayLayer::instance();
    QQuickWindow *window = layer ? layer->window() : nullptr;
    if (!window || !window->isExposed()) {
        QTimer::singleShot(0, QCoreApplication::instance(), once);
        return;
    }
    QObject::connect(
        window, &QQuickWindow::frameSwapped, QCoreApplication::instance(),
        [once] { QTimer::singleShot(0, QCoreApplication::instance(), once); }, Qt::SingleShotConnection);
    constexpr int frameWaitMs = 250;
    QTimer::singleShot(frameWaitMs, QCoreApplication::instance(), once);
    window->update();
}
} // namespace

void ZEQWebview::prepareProcess()
{
    // The engine refuses to run as root with its sandbox; normal users keep it.
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The engine draws through contexts shared with the window's, which the GUI application sets up
    // only when asked before it exists. The engine itself is initialised by its plugin, later.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    g_prepared = true;
}

bool ZEQWebview::prepared()
{
    return g_prepared;
}

void ZEQWebview::initizlizeWebView(const std::function<void()> &ready)
{
    Logger::log("ZEQWebview", "initialize");
    if (g_host || !g_prepared) {
        if (ready)
            ready();
        return;
    }
    waitForLayer(ready, 250);
}

WebViewHost *ZEQWebview::host()
{
    return g_host;
}

void ZEQWebview::setHost(WebViewHost *host)
{
    g_subscribed = false;
    g_pendingUrl.clear();
    g_geometry = {};
    g_shown = false;
    g_creationScheduled = false;
    ++g_creationTicket;
    if (g_host == host)
        return;
    delete g_host;
    g_host = nullptr;
    if (host)
        install(host);
}

void ZEQWebview::loadUrl(const QString &address)
{
    const QUrl url(address);
    if (!WebViewHost::isWebAddress(url)) {
        Logger::log("ZEQWebview", "not a web address: nothing loaded");
        return;
    }
    g_subscribed = true;
    if (g_host) {
        g_host->load(url);
        return;
    }
    g_pendingUrl = url;
    scheduleCreation();
}

void ZEQWebview::stopLoad()
{
    g_subscribed = false;
    g_pendingUrl.clear();
    g_shown = false;
    if (!g_host)
        return;
    g_host->stop();
}

void ZEQWebview::show()
{
    g_shown = true;
    if (g_host)
        g_host->setShown(true);
}

void ZEQWebview::resize(const QRectF &rect)
{
    g_geometry = rect;
    if (!g_host)
        return;
    g_host->setGeometry(rect);
    callJS(resizeScript(rect, ZEQBaseTheme::contentScaleFactor()));
}

// For example, 375 by 600.5 at scale 2 gives onResize('750x1201').
QString ZEQWebview::resizeScript(const QRectF &rect, double scale)
{
    return QStringLiteral("onResize('%1x%2')")
        .arg(plainNumber(rect.width() * scale), plainNumber(rect.height() * scale));
}

void ZEQWebview::callJS(const QString &script)
{
    if (!g_host)
        return;
    Logger::log("ZEQWebview", "callJS", script.left(64));
    g_host->runJavaScript(script);
}

void ZEQWebview::goBack()
{
    if (g_host && g_host->canGoBack())
        g_host->goBack();
}

bool ZEQWebview::canGoBack()
{
    return g_host && g_host->canGoBack();
}

void ZEQWebview::clearSession()
{
    if (g_host)
        g_host->clearSession();
}

bool ZEQWebview::acceptsMessagesFrom(const QUrl &page)
{
    if (Server::BASE_WEBVIEW_EXAM == Server::NONE)
        return false;
    const QUrl exam(Server::BASE_WEBVIEW_EXAM);
    if (!WebViewHost::isWebAddress(exam) || !WebViewHost::isWebAddress(page))
        return false;
    return page.scheme().toLower() == exam.scheme().toLower() &&
           page.host().toLower() == exam.host().toLower() && defaultPort(page) == defaultPort(exam);
}

} // namespace zeq
