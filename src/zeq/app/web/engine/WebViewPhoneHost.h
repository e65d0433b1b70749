#pragma once

#include "ItemWebViewHost.h"

#include <optional>

class QQmlEngine;
class QQuickItem;

namespace zeq {

// The phone web view (Qt WebView, PhoneExamView.qml). It has no message API: a page posts by setting
// its address fragment to "zeq=<secret>.<encoded message>", which this host reads and then clears. The
// secret is new for every page load and reaches only the script the host runs in the loaded page
// (ZEQ.postMessage), so a page elsewhere that sends the view to the exam site's address with a message
// in its fragment is not heard. Addresses that are not http/https are stopped as soon as the view
// reports them.
class WebViewPhoneHost : public ItemWebViewHost {
    Q_OBJECT
public:
    static constexpr int MAX_MESSAGE = 8192;

    WebViewPhoneHost(QQmlEngine *engine, QQuickItem *layer, QObject *parent = nullptr);
    ~WebViewPhoneHost() override;

    void clearSession() override;

    // Gives the page ZEQ.postMessage over the fragment route, with the load's secret, once it has loaded.
    [[nodiscard]] static QString pageScript(const QString &secret);
    // The message a fragment carries, if it is one with this secret ("zeq=<secret>.<message>"); cut to
    // MAX_MESSAGE. An empty secret accepts nothing.
    [[nodiscard]] static std::optional<QString> messageOf(const QUrl &url, const QString &secret);
    // The secret of the page shown now; empty while a page loads.
    [[nodiscard]] QString secret() const { return m_secret; }

    Q_INVOKABLE void addressChanged(const QUrl &url);
    Q_INVOKABLE void started(const QUrl &url);
    Q_INVOKABLE void finished(const QUrl &url);
    Q_INVOKABLE void failed(const QUrl &url, const QString &reason);
    Q_INVOKABLE void reportHistory() { emit historyChanged(); }

private:
    QString m_secret;
    QUrl m_secretPage;  // the page (without fragment) the secret was made for
};

} // namespace zeq
