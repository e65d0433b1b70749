#pragma once

#include "app/screens/WebViewHost.h"

#include <QPointer>
#include <QQuickItem>

namespace zeq {

// A web view host whose view is a QML item with the usual web view API (url, stop, goBack, canGoBack,
// runJavaScript): the calls every such view answers the same way. Each call does nothing without a view.
class ItemWebViewHost : public WebViewHost {
    Q_OBJECT
public:
    using WebViewHost::WebViewHost;

    // Whether the view could be made (its QML module may be missing).
    [[nodiscard]] bool valid() const { return m_view != nullptr; }
    [[nodiscard]] QQuickItem *item() const { return m_view; }

    void load(const QUrl &url) override;
    void stop() override;
    void setShown(bool shown) override;
    [[nodiscard]] bool shown() const override;
    void setGeometry(const QRectF &rect) override;
    [[nodiscard]] QRectF geometry() const override;
    void runJavaScript(const QString &script) override;
    void goBack() override;
    [[nodiscard]] bool canGoBack() const override;
    [[nodiscard]] QUrl url() const override;

protected:
    QPointer<QQuickItem> m_view;
};

} // namespace zeq
