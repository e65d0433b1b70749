#include "WebViewPhoneHost.h"

#include "tools/Logger.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QRandomGenerator>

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

QString WebViewPhoneHost::pageScript(const QString &secret)
{
    // The secret lives only in this closure: the frozen object gives no way to read it back.
    return QStringLiteral(
               "if (!window.ZEQ) Object.defineProperty(window, 'ZEQ', { value: Object.freeze({"
               " postMessage: (function (s) { return function (t) {"
               " location.hash = 'zeq=' + s + '.' + encodeURIComponent(String(t)); }; })('%1')"
               " }) });")
        .arg(secret);
}

std::optional<QString> WebViewPhoneHost::messageOf(const QUrl &url, const QString &secret)
{
    if (secret.isEmpty())
        return std::nullopt;
    const QString fragment = url.fragment(QUrl::FullyEncoded);
    const QString head = PREFIX + secret + QLatin1Char('.');
    if (!fragment.startsWith(head))
        return std::nullopt;
    const QByteArray encoded = fragment.mid(head.size()).left(3 * MAX_MESSAGE).toLatin1();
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
    QUrl page = url;
    page.setFragment({});
    if (!url.fragment(QUrl::FullyEncoded).startsWith(PREFIX))
        return;
    // A message counts only on the page its secret was made for, and only with that secret.
    const auto message = page == m_secretPage ? messageOf(url, m_secret) : std::nullopt;
    if (!message) {
        Logger::log("WebViewPhoneHost", "fragment message without this page's secret ignored");
        return;
    }
    // Reset the address so the same message can come again.
    runJavaScript(QStringLiteral("history.replaceState(null, '', location.pathname + location.search)"));
    emit messagePosted(page, *message);
}

void WebViewPhoneHost::started(const QUrl &url)
{
    // A load of another document ends the secret of the one shown (a change of fragment alone keeps it).
    if (url.adjusted(QUrl::RemoveFragment) != m_secretPage) {
        m_secret.clear();
        m_secretPage.clear();
    }
}

void WebViewPhoneHost::finished(const QUrl &url)
{
    if (url == BLANK)
        return;
    const QUrl page = url.adjusted(QUrl::RemoveFragment);
    if (m_secret.isEmpty() || page != m_secretPage) {
        const quint64 a = QRandomGenerator::system()->generate64();
        const quint64 b = QRandomGenerator::system()->generate64();
        m_secret = QStringLiteral("%1%2").arg(a, 16, 16, QLatin1Char('0')).arg(b, 16, 16, QLatin1Char('0'));
        m_secretPage = page;
    }
    runJavaScript(pageScript(m_secret));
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
