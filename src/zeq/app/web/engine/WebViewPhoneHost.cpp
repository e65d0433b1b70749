#include "WebViewPhoneHost.h"

#include "tools/Logger.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

namespace zeq {

namespace {
const QString PREFIX = QStringLiteral("zeq=");
const QUrl BLANK(QStringLiteral("about:blank"));
} // namespace

WebViewPhoneHost::WebViewPhoneHost(QQmlEngine *engine, QQuickItem *layer, QObject *parent)
    : ItemWebViewHost(parent)
{
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/zeq/web/PhoneExamView.qml")));
    QObject *object = component.createWithInitialProperties(
        {{QStringLiteral("host"), QVariant::fromValue<QObject *>(this)}});
    m_view = qobject_cast<QQuickItem *>(object);
    if (!m_view) {
        Logger::log("WebViewPhoneHost", "web view not made:", component.errorString());
        delete object;
        return;
    }
    QQmlEngine::setObjectOwnership(m_view, QQmlEngine::CppOwnership);
    m_view->setParentItem(layer);
    m_view->setSize({250, 250});
    m_view->setVisible(false);
}

WebViewPhoneHost::~WebViewPhoneHost()
{
    delete m_view;
}

QString WebViewPhoneHost::pageScript()
{
    return QStringLiteral(
        "if (!window.ZEQ) Object.defineProperty(window, 'ZEQ', { value: Object.freeze({"
        " postMessage: function (t) { location.hash = 'zeq=' + encodeURIComponent(String(t)); }"
        " }) });");
}

std::optional<QString> WebViewPhoneHost::messageOf(const QUrl &url)
{
    const QString fragment = url.fragment(QUrl::FullyEncoded);
    if (!fragment.startsWith(PREFIX))
        return std::nullopt;
    const QByteArray encoded = fragment.mid(PREFIX.size()).left(3 * MAX_MESSAGE).toLatin1();
    return QString::fromUtf8(QByteArray::fromPercentEncoding(encoded)).left(MAX_MESSAGE);
}

void WebViewPhoneHost::addressChanged(const QUrl &url)
{
    if (!allowsNavigation(url)) {
        // No navigation filter in this view: a page that went elsewhere is stopped at once.
        Logger::log("WebViewPhoneHost", "not a web address: stopped");
        stop();
        return;
    }
    const auto message = messageOf(url);
    if (!message)
        return;
    // Reset the address so the same message can come again.
    runJavaScript(QStringLiteral("history.replaceState(null, '', location.pathname + location.search)"));
    QUrl page = url;
    page.setFragment({});
    emit messagePosted(page, *message);
}

void WebViewPhoneHost::finished(const QUrl &url)
{
    if (url != BLANK)
        emit pageFinished(url);
}

void WebViewPhoneHost::failed(const QUrl &url, const QString &reason)
{
    if (url == BLANK)
        return;
    Logger::log("WebViewPhoneHost", "page did not load:", reason.left(80));
    emit pageFailed(url);
}

void WebViewPhoneHost::clearSession()
{
    if (m_view)
        QMetaObject::invokeMethod(m_view, "deleteAllCookies");
}

} // namespace zeq
