#include "WebEngineHost.h"

#include "tools/Logger.h"

#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QWebEngineCookieStore>
#include <QtWebEngineQuick/QQuickWebEngineProfile>

namespace zeq {

namespace {

QString channelLibrary()
{
    QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace

WebEngineHost::WebEngineHost(QQmlEngine *engine, QQuickItem *layer, QObject *parent)
    : ItemWebViewHost(parent), m_engine(engine), m_layer(layer)
{
    const QString library = channelLibrary();
    if (library.isEmpty()) {
        Logger::log("WebEngineHost", "the web channel library is missing: no web view");
        return;
    }
    // Runs in the app's own script world of the main frame: page scripts can neither see the channel
    // nor the bridge object. The page's ZEQ.postMessage reaches it as a document event.
    m_relayScript = library + QStringLiteral(R"JS(
(function () {
  var queue = [], bridge = null, limit = %1;
  new QWebChannel(qt.webChannelTransport, function (channel) {
    bridge = channel.objects.bridge;
    queue.forEach(function (t) { bridge.postMessage(t); });
    queue = null;
  });
  document.addEventListener('zeq-message', function (event) {
    var text = String(event.detail).slice(0, limit);
    if (bridge) bridge.postMessage(text);
    else if (queue.length < 32) queue.push(text);
  });
})();
)JS")
                                  .arg(MAX_MESSAGE);
    createView();
}

WebEngineHost::~WebEngineHost()
{
    delete m_view;
}

QString WebEngineHost::pageScript()
{
    return QStringLiteral(R"JS(
(function () {
  if (window.ZEQ) return;
  var post = function (text) {
    document.dispatchEvent(new CustomEvent('zeq-message', { detail: String(text) }));
  };
  Object.defineProperty(window, 'ZEQ', {
    value: Object.freeze({ postMessage: post }), writable: false, configurable: false
  });
})();
)JS");
}

void WebEngineHost::createView()
{
    if (!m_engine || !m_layer)
        return;
    QQmlComponent component(m_engine, QUrl(QStringLiteral("qrc:/zeq/web/WebExamView.qml")));
    QObject *object = component.createWithInitialProperties(
        {{QStringLiteral("host"), QVariant::fromValue<QObject *>(this)}});
    m_view = qobject_cast<QQuickItem *>(object);
    if (!m_view) {
        Logger::log("WebEngineHost", "web view not made:", component.errorString());
        delete object;
        return;
    }
    QQmlEngine::setObjectOwnership(m_view, QQmlEngine::CppOwnership);
    m_view->setParentItem(m_layer);
    m_view->setPosition({0, 0});
    m_view->setSize({250, 250});
    m_view->setVisible(false);
}

void WebEngineHost::clearSession()
{
    if (!m_view)
        return;
    if (auto *profile = m_view->property("profile").value<QQuickWebEngineProfile *>()) {
        profile->cookieStore()->deleteAllCookies();
        profile->clearHttpCache();
    }
    // The view's profile keeps storage in memory only; a new view comes with a new, empty one.
    const bool wasShown = shown();
    const QRectF where = geometry();
    QQuickItem *old = m_view;
    m_view = nullptr;
    old->setVisible(false);
    old->setParentItem(nullptr);
    old->deleteLater();
    createView();
    setGeometry(where);
    setShown(wasShown);
    emit historyChanged();
}

void WebEngineHost::receive(const QUrl &pageUrl, const QString &text)
{
    emit messagePosted(pageUrl, text.left(MAX_MESSAGE));
}

void WebEngineHost::finished(const QUrl &url)
{
    if (url == QUrl(QStringLiteral("about:blank")))
        return;
    emit pageFinished(url);
}

void WebEngineHost::failed(const QUrl &url, int code, const QString &reason)
{
    // A load given up for the next one (stop, a new address) is no failure of the page.
    constexpr int aborted = -3;
    if (code == aborted || url == QUrl(QStringLiteral("about:blank")))
        return;
    Logger::log("WebEngineHost", "page did not load:", QString::number(code), reason.left(80));
    emit pageFailed(url);
}

void WebEngineHost::rendererTerminated(bool abnormal, int exitCode)
{
    Logger::log("WebEngineHost", "page renderer ended:", abnormal ? "abnormally" : "normally",
                QString::number(exitCode));
    // The view stays blank after its renderer is gone: the page failed.
    if (abnormal)
        emit pageFailed(url());
}

} // namespace zeq
