#pragma once

#include "tools/EventDispatcher.h"
#include "tools/ZEQJSON.h"

#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace zeq {

class ZEQJSON;

// Base of every screen: its events to the navigator, the transition hooks the navigator drives, the
// back action, and the request it keeps in flight (at most one).
class Screen : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("screens are made by the root")
    Q_PROPERTY(QString screenId READ screenId CONSTANT)
    Q_PROPERTY(QUrl view READ view CONSTANT)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    Screen(const QString &id, QObject *parent = nullptr);
    ~Screen() override;

    [[nodiscard]] QString screenId() const { return m_id; }
    [[nodiscard]] virtual QUrl view() const = 0;
    [[nodiscard]] EventDispatcher &events() { return m_events; }
    [[nodiscard]] bool busy() const { return m_request != nullptr; }

    // Driven by the navigator.
    virtual void transitionInStart();
    virtual void transitionInComplete() {}
    virtual void transitionOutStart();
    virtual void transitionOutComplete() {}

    [[nodiscard]] virtual bool hasBackAction() const { return false; }
    // Whether the back action also follows the web view bridge's "BACK".
    [[nodiscard]] virtual bool followsBridgeBack() const { return hasBackAction(); }
    Q_INVOKABLE virtual void back() {}

signals:
    void busyChanged();

protected:
    void raise(const QString &type, const QVariant &data = {}) { m_events.dispatchEvent(type, data); }
    // Keeps one request; a new one drops the old.
    void hold(ZEQJSON *request);
    void dropRequest();
    // The server's error_message of a refusal; the general error text when the reply has none.
    [[nodiscard]] static QString refusalText(const QJsonValue &reply);
    [[nodiscard]] ZEQJSON *request() const { return m_request; }

private:
    QString m_id;
    EventDispatcher m_events;
    QPointer<ZEQJSON> m_request;
};

} // namespace zeq
