#pragma once

#include "ItemWebViewHost.h"

#include <QPointer>

class QQmlEngine;
class QQuickItem;

namespace zeq {

// The desktop web view: a WebEngine view (WebExamView.qml) in the native overlay layer. Pages get one
// object, ZEQ with postMessage(text); the web channel behind it lives in a script world of its own.
class WebEngineHost : public ItemWebViewHost {
    Q_OBJECT
    Q_PROPERTY(QString pageScript READ pageScript CONSTANT)
    Q_PROPERTY(QString relayScript READ relayScript CONSTANT)
public:
    // Messages longer than this are cut before they reach the app.
    static constexpr int MAX_MESSAGE = 8192;

    WebEngineHost(QQmlEngine *engine, QQuickItem *layer, QObject *parent = nullptr);
    ~WebEngineHost() override;

    void clearSession() override;

    [[nodiscard]] static QString pageScript();
    [[nodiscard]] QString relayScript() const { return m_relayScript; }

    // Called by the view.
    Q_INVOKABLE void receive(const QUrl &pageUrl, const QString &text);
    Q_INVOKABLE void finished(const QUrl &url);
    Q_INVOKABLE void failed(const QUrl &url, int code, const QString &reason);
    Q_INVOKABLE void reportHistory() { emit historyChanged(); }
    // The page's renderer process ended; `abnormal` when it crashed, was killed or ran out of memory.
    Q_INVOKABLE void rendererTerminated(bool abnormal, int exitCode);

private:
    void createView();

    QPointer<QQmlEngine> m_engine;
    QPointer<QQuickItem> m_layer;
    QString m_relayScript;
};

} // namespace zeq
