#pragma once

#include "tools/ZEQJSON.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>

#include <functional>

namespace zeq {

// The one request a screen or a pop-up holds: the network guard, the loading indicator, the general
// error alert on a failure, the refusal alert (or the caller's refusal handler) on `status` false,
// and the accepted reply to a callback. A new request drops the one before.
class HeldRequest : public QObject {
    Q_OBJECT
public:
    using Accepted = std::function<void(const QJsonObject &reply)>;
    using Refused = std::function<void(const QJsonObject &reply)>;

    // How a held request shows and where its refusal goes.
    struct Options {
        // The loading indicator while it runs (a list's next page may go without it).
        bool loading = true;
        // Takes a refusal (`status` false) instead of the refusal alert, e.g. a result not announced yet.
        Refused refused;
        // Runs after the general error alert of a failed request (a pop-up puts its controls back).
        std::function<void()> failed;
        // False for a reply without the `status` envelope: any JSON object is accepted as it is, and
        // JSON that is not an object counts as a failed request.
        bool envelope = true;
    };

    explicit HeldRequest(QObject *parent = nullptr) : QObject(parent) {}
    ~HeldRequest() override { drop(); }

    // False when nothing was sent (no network: the connection alert has shown).
    bool send(ZEQRequest request, Accepted accepted, Options options);
    // Drops the request in flight (no callback follows); the loading indicator is the caller's.
    void drop();
    [[nodiscard]] bool busy() const { return m_request != nullptr; }
    [[nodiscard]] ZEQJSON *request() const { return m_request; }

    // The connection alert when there is no network; true when online.
    [[nodiscard]] static bool networkGuard();
    // The server's error_message of a refusal; the general error text when the reply has none.
    [[nodiscard]] static QString refusalText(const QJsonValue &reply);

signals:
    void busyChanged();

private:
    QPointer<ZEQJSON> m_request;
};

} // namespace zeq
