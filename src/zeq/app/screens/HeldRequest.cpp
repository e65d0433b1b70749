/*
 * Runs one server request at a time and sorts its end into failure, refusal or acceptance. send()
 * checks the network, drops the earlier request, and connects both endings before it starts the
 * new one. Either ending calls drop() before it hands over to a callback, so busy() is already
 * false there and the callback may send again.
 */
#include "HeldRequest.h"

#include "app/Main.h"
#include "app/consts/Texts.h"
#include "tools/Network.h"

namespace zeq {

bool HeldRequest::networkGuard()
{
    if (Network::status())
        return true;
    Main::showAlert(Texts::ALERT_CONNECTION);
    return false;
}

QString HeldRequest::refusalText(const QJsonValue &reply)
{
    const QString message = reply.toObject().value(QStringLiteral("error_message")).toString();
    return message.isEmpty() ? Texts::ALERT_ERROR : message;
}

bool HeldRequest::send(ZEQRequest request, Accepted accepted, Options options)
{
    if (!networkGuard())
        return false;
    // Comes after the guard, so a send tried while offline leaves an earlier request running.
    drop();
    auto *call = new ZEQJSON(std::move(request));
    m_request = call;
    emit busyChanged();
    const bool loading = options.loading;
    if (loading)
        Main::showLoading();
    const bool envelope = options.envelope;
    auto fail = [this, loading, failed = std::move(options.failed)] {
        if (loading)
            Main::hideLoading();
        const std::function<void()> onFailed = failed; // the request, and this copy's owner, may go first
        drop();
        Main::showAlert(Texts::ALERT_ERROR);
        if (onFailed)
            onFailed();
    };
    connect(call, &ZEQJSON::ioError, this, fail);
    connect(call, &ZEQJSON::complete, this,
            [this, loading, envelope, fail, accepted = std::move(accepted),
             refused = std::move(options.refused)](const QJsonValue &value) {
                if (!envelope && !value.isObject()) {
                    // drop() inside the failure path disconnects this lambda, so the call goes
                    // through a copy on the stack.
                    const auto onFail = fail;
                    onFail();
                    return;
                }
                if (loading)
                    Main::hideLoading();
                // The reply is a value and the callbacks are copies: the request may go first.
                const Accepted onAccepted = accepted;
                const Refused onRefused = refused;
                drop();
                // A reply that is not an object turns into an empty one, so under the envelope it
                // has no true status and ends as a refusal.
                const QJsonObject reply = value.toObject();
                if (envelope && !reply.value(QStringLiteral("status")).toBool()) {
                    if (onRefused)
                        onRefused(reply);
                    else
                        Main::showAlert(refusalText(reply));
                    return;
                }
                if (onAccepted)
                    onAccepted(reply);
            });
    call->start();
    return true;
}

void HeldRequest::drop()
{
    if (!m_request)
        return;
    ZEQJSON *r = m_request;
    // Cleared before the signal below, so a slot on busyChanged sees busy() as false.
    m_request = nullptr;
    r->disconnect(this);
    r->dispose();
    // Deletion waits for the event loop, because drop() can run inside this request's own complete
    // or ioError signal.
    r->deleteLater();
    emit busyChanged();
}

} // namespace zeq
