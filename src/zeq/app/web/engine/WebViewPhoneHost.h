#pragma once

#include "ItemWebViewHost.h"

#include <optional>

class QQmlEngine;
class QQuickItem;

namespace zeq {

// The phone web view (Qt WebView, PhoneExamView.qml). It has no message API: a page posts by setting
// its address fragment to "zeq=<encoded message>", which this host reads and then clears. Addresses
// that are not http/https are stopped as soon as the view reports them.
class WebViewPhoneHost : public ItemWebViewHost {
    Q_OBJECT
    Q_PROPERTY(QString pageScript READ pageScript CONSTANT)
public:
    static constexpr int MAX_MESSAGE = 8192;

    WebViewPhoneHost(QQmlEngine *engine, QQuickItem *layer, QObject *parent = nullptr);
    ~WebViewPhoneHost() override;

    void clearSession() override;

    // Gives the page ZEQ.postMessage over the fragment route once it has loaded.
    [[nodiscard]] static QString pageScript();
    // The message a fragment carries, if it is one ("zeq=..."); cut to MAX_MESSAGE.
    [[nodiscard]] static std::optional<QString> messageOf(const QUrl &url);

    Q_INVOKABLE void addressChanged(const QUrl &url);
    Q_INVOKABLE void finished(const QUrl &url);
    Q_INVOKABLE void failed(const QUrl &url, const QString &reason);
    Q_INVOKABLE void reportHistory() { emit historyChanged(); }
};

} // namespace zeq
