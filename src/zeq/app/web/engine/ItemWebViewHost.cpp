/*
 * Drives a QML web view through property names and invokable methods looked up at run time, so one
 * implementation serves different view types. A subclass creates m_view; without it, setters do
 * nothing and getters return false or empty values.
 */
#include "ItemWebViewHost.h"

namespace zeq {

void ItemWebViewHost::load(const QUrl &url)
{
    if (m_view)
        m_view->setProperty("url", url);
}

void ItemWebViewHost::stop()
{
    if (!m_view)
        return;
    QMetaObject::invokeMethod(m_view, "stop");
    // The blank page replaces the stopped one; both hosts' finished() ignore this address, so it
    // is not announced as a page.
    m_view->setProperty("url", QUrl(QStringLiteral("about:blank")));
    m_view->setVisible(false);
}

void ItemWebViewHost::setShown(bool shown)
{
    if (m_view)
        m_view->setVisible(shown);
}

bool ItemWebViewHost::shown() const
{
    // isVisible() is the effective state: false under a hidden parent, even after setShown(true).
    return m_view && m_view->isVisible();
}

void ItemWebViewHost::setGeometry(const QRectF &rect)
{
    if (!m_view)
        return;
    m_view->setPosition(rect.topLeft());
    m_view->setSize(rect.size());
}

QRectF ItemWebViewHost::geometry() const
{
    return m_view ? QRectF(m_view->position(), m_view->size()) : QRectF();
}

void ItemWebViewHost::runJavaScript(const QString &script)
{
    if (m_view)
        QMetaObject::invokeMethod(m_view, "runJavaScript", Q_ARG(QString, script));
}

void ItemWebViewHost::goBack()
{
    if (m_view)
        QMetaObject::invokeMethod(m_view, "goBack");
}

bool ItemWebViewHost::canGoBack() const
{
    return m_view && m_view->property("canGoBack").toBool();
}

QUrl ItemWebViewHost::url() const
{
    return m_view ? m_view->property("url").toUrl() : QUrl();
}

} // namespace zeq
