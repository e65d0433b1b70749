#pragma once

#include <QObject>
#include <QRectF>
#include <QUrl>

namespace zeq {

// One native web view as the bridge drives it: load, stop, show, place, scripts, history, and its
// reports. Desktop builds have WebEngineHost; phone builds the Qt WebView host.
class WebViewHost : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void load(const QUrl &url) = 0;
    // Empties the view and stops any loading.
    virtual void stop() = 0;
    virtual void setShown(bool shown) = 0;
    [[nodiscard]] virtual bool shown() const = 0;
    // In the overlay layer's coordinates (points).
    virtual void setGeometry(const QRectF &rect) = 0;
    [[nodiscard]] virtual QRectF geometry() const = 0;
    virtual void runJavaScript(const QString &script) = 0;
    virtual void goBack() = 0;
    [[nodiscard]] virtual bool canGoBack() const = 0;
    [[nodiscard]] virtual QUrl url() const = 0;
    // Forgets cookies, storage and cache.
    virtual void clearSession() = 0;

signals:
    void pageFinished(const QUrl &url);
    // The main frame did not load.
    void pageFailed(const QUrl &url);
    // A message that the page shown at pageUrl posted.
    void messagePosted(const QUrl &pageUrl, const QString &text);
    void historyChanged();
};

} // namespace zeq
