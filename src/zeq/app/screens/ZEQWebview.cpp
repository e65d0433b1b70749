/*
 * Drives the one web view of the process through static calls and turns its signals into
 * application events. The order is prepareProcess, then initizlizeWebView, then loadUrl; while no
 * host exists, calls that need one do nothing. Reports pass only while the subscribed flag is set,
 * and messages must also come from the exam's origin. The host is owned here and replaced through
 * setHost.
 */
#include "ZEQWebview.h"

#include "NativeOverlayLayer.h"
#include "WebEngineHost.h"
#include "WebViewHost.h"
#include "WebViewPhoneHost.h"
#include "app/consts/Server.h"
#include "app/consts/ZEQEvent.h"
#include "tools/Logger.h"
#include "uikit/theme/ZEQBaseTheme.h"

#include <QPointer>
#include <QQmlEngine>
#include <QTimer>
#include <cmath>
#if defined(Q_OS_ANDROID) || defined(Q_OS_IOS)
#include <QtWebView/qtwebviewfunctions.h>
#else
#include <QtWebEngineQuick/qtwebenginequickglobal.h>
#endif

#include <unistd.h>

namespace zeq {

namespace {
bool g_prepared = false;
// Becomes null by itself if the host is destroyed elsewhere, which the null checks below rely on.
QPointer<WebViewHost> g_host;
// The page reports reach the app only between loadUrl and stopLoad.
bool g_subscribed = false;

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

// The view is made in the overlay layer once the root view has built it.
void createWhenLayerExists(const std::function<void()> &ready, int triesLeft)
{
    NativeOverlayLayer *layer = NativeOverlayLayer::instance();
    QQmlEngine *engine = layer ? qmlEngine(layer) : nullptr;
    if (!engine) {
        // The callback runs here as well, so a caller waiting for it continues without a web view.
        if (triesLeft <= 0) {
            Logger::log("ZEQWebview", "no overlay layer: no web view");
            if (ready)
                ready();
            return;
        }
        // A timer rather than a loop lets the event loop build the layer meanwhile. Starting from
        // 250 tries, the wait is about 250 × 20 ms = 5 seconds.
        QTimer::singleShot(20, [ready, triesLeft] { createWhenLayerExists(ready, triesLeft - 1); });
        return;
    }
#if defined(Q_OS_ANDROID) || defined(Q_OS_IOS)
    auto *host = new WebViewPhoneHost(engine, layer);
#else
    auto *host = new WebEngineHost(engine, layer);
#endif
    if (!host->valid())
        delete host;
    else
        ZEQWebview::setHost(host);
    if (ready)
        ready();
}
} // namespace

// Must run before the application object is created, as the web engine's initialize requires; the
// environment variable has to be set before the engine starts.
void ZEQWebview::prepareProcess()
{
    // The engine refuses to run as root with its sandbox; normal users keep it.
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
#if defined(Q_OS_ANDROID) || defined(Q_OS_IOS)
    QtWebView::initialize();
#else
    QtWebEngineQuick::initialize();
#endif
    g_prepared = true;
}

bool ZEQWebview::prepared()
{
    return g_prepared;
}

void ZEQWebview::initizlizeWebView(const std::function<void()> &ready)
{
    Logger::log("ZEQWebview", "initialize");
    // The callback means that the attempt is over, not that a view exists.
    if (g_host || !g_prepared) {
        if (ready)
            ready();
        return;
    }
    createWhenLayerExists(ready, 250);
}

WebViewHost *ZEQWebview::host()
{
    return g_host;
}

void ZEQWebview::setHost(WebViewHost *host)
{
    // Without this check, setting the current host again would delete it and then store the dead
    // pointer.
    if (g_host == host)
        return;
    delete g_host;
    g_host = host;
    // A new host stays silent until the next loadUrl.
    g_subscribed = false;
    if (host)
        connectHost(host);
}

void ZEQWebview::loadUrl(const QString &address)
{
    if (!g_host)
        return;
    const QUrl url(address);
    if (!WebEngineHost::isWebAddress(url)) {
        Logger::log("ZEQWebview", "not a web address: nothing loaded");
        return;
    }
    // Set before the load so that a report sent during the call is not lost.
    g_subscribed = true;
    g_host->load(url);
}

void ZEQWebview::stopLoad()
{
    // Cleared before the stop, so reports that the stop causes are dropped.
    g_subscribed = false;
    if (!g_host)
        return;
    g_host->stop();
}

void ZEQWebview::show()
{
    if (g_host)
        g_host->setShown(true);
}

void ZEQWebview::resize(const QRectF &rect)
{
    if (!g_host)
        return;
    g_host->setGeometry(rect);
    // The view is placed in points, but the page is told its size multiplied by the scale factor.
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
    // With no exam address set, messages from any page are refused.
    if (Server::BASE_WEBVIEW_EXAM == Server::NONE)
        return false;
    const QUrl exam(Server::BASE_WEBVIEW_EXAM);
    if (!WebEngineHost::isWebAddress(exam) || !WebEngineHost::isWebAddress(page))
        return false;
    // Scheme, host and port must match, while the path may differ: another page of the exam site
    // is accepted, the same host over http instead of https is not.
    return page.scheme().toLower() == exam.scheme().toLower() &&
           page.host().toLower() == exam.host().toLower() && defaultPort(page) == defaultPort(exam);
}

} // namespace zeq
