#pragma once

#include "HeldRequest.h"
#include "ScreenId.h"
#include "tools/EventDispatcher.h"
#include "tools/ZEQJSON.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <initializer_list>

namespace zeq {

class ZEQJSON;

// Base of every screen: its events to the navigator, the transition hooks the navigator drives, the
// back action, the data pushed to it, and the one way its requests and form checks go.
class Screen : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("screens are made by the root")
    Q_PROPERTY(QString screenId READ screenId CONSTANT)
    Q_PROPERTY(QUrl view READ view CONSTANT)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    using Accepted = HeldRequest::Accepted;
    using Refused = HeldRequest::Refused;
    // How a held request shows and where its refusal goes.
    using RequestOptions = HeldRequest::Options;

    // One guard of a form: when `failed`, the callout names the field (an enumerator of the screen's
    // Field enum) with its text, and `then` runs. The view places the callout at the field's control.
    struct FormCheck {
        bool failed;
        int field;
        QString text;
        std::function<void()> then = {};
    };

    Screen(ScreenId id, QObject *parent = nullptr);
    ~Screen() override;

    [[nodiscard]] ScreenId id() const { return m_id; }
    [[nodiscard]] QString screenId() const { return ScreenIds::name(m_id); }
    // The QML view that draws the screen, given by its row of the screen table before the view is made.
    [[nodiscard]] QUrl view() const { return m_view; }
    void setView(const QUrl &view) { m_view = view; }
    [[nodiscard]] EventDispatcher &events() { return m_events; }
    [[nodiscard]] bool busy() const { return m_request.busy(); }

    // Driven by the navigator.
    virtual void transitionInStart();
    virtual void transitionInComplete() {}
    virtual void transitionOutStart();
    virtual void transitionOutComplete() {}
    // What the screen that pushed this one hands it (test data, a solution, a question list).
    virtual void receive(const QVariant &data) { Q_UNUSED(data) }

    [[nodiscard]] virtual bool hasBackAction() const { return false; }
    // Whether the back action also follows the web view bridge's "BACK".
    [[nodiscard]] virtual bool followsBridgeBack() const { return hasBackAction(); }
    Q_INVOKABLE virtual void back() {}

    // The server's error_message of a refusal; the general error text when the reply has none.
    [[nodiscard]] static QString refusalText(const QJsonValue &reply);

signals:
    void busyChanged();

protected:
    void raise(const QString &type, const QVariant &data = {}) { m_events.dispatchEvent(type, data); }

    // The connection alert when there is no network; true when online.
    [[nodiscard]] static bool networkGuard();
    // The first failed check shows its callout; true when every check passes.
    [[nodiscard]] bool checkForm(std::initializer_list<FormCheck> checks);
    // A callout of this screen about `field` (at its row `index` when the field repeats).
    void showCallout(int field, const QString &text, int index = -1);

    // Sends a request held by the screen (a new one drops the old): the network guard, the loading
    // indicator, then the general error alert on a failure, the refusal alert (or options.refused)
    // on `status` false, otherwise `accepted` with the reply. False when nothing was sent.
    bool send(ZEQRequest request, Accepted accepted, RequestOptions options);
    bool send(ZEQRequest request, Accepted accepted);
    // Sends without guard, indicator, alert or hold; the outcome is ignored (a report to the server).
    void sendAndForget(ZEQRequest request);

    void dropRequest();
    [[nodiscard]] ZEQJSON *request() const { return m_request.request(); }

private:
    ScreenId m_id;
    QUrl m_view;
    EventDispatcher m_events;
    HeldRequest m_request;
};

} // namespace zeq
