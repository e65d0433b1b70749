#pragma once

#include <QObject>
#include <QRectF>
#include <QUrl>

namespace zeq {

// One native web view as the bridge drives it: load, stop, show, place, scripts, history, and its
// reports. The hosts live in the web plugin (WebViewBackend): WebEngineHost on desktop builds, the Qt
// WebView host on phones.
class WebViewHost : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The address rules every view keeps (its QML view asks them too): http and https with a host.
    Q_INVOKABLE [[nodiscard]] static bool isWebAddress(const QUrl &url);
    // A web address, or the app's own empty page between exams.
    Q_INVOKABLE [[nodiscard]] static bool allowsNavigation(const QUrl &url);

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
