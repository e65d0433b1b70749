#include "Screen.h"

#include "ScreenViews.h"
#include "ZEQWebview.h"
#include "app/Main.h"
#include "app/consts/Texts.h"
#include "app/consts/ZEQEvent.h"
#include "tools/Network.h"
#include "tools/ZEQJSON.h"

#include <QJsonObject>

namespace zeq {

Screen::Screen(const QString &id, QObject *parent) : QObject(parent), m_id(id) {}

Screen::~Screen()
{
    ZEQWebview::removeEventListener(ZEQEvent::BACK, this);
    dropRequest();
}

QUrl Screen::view() const
{
    return ScreenViews::of(m_id);
}

void Screen::transitionInStart()
{
    if (followsBridgeBack() && !ZEQWebview::hasListener(ZEQEvent::BACK, this))
        ZEQWebview::addEventListener(
            ZEQEvent::BACK, [this](const QVariant &) { back(); }, this);
}

void Screen::transitionOutStart()
{
    ZEQWebview::removeEventListener(ZEQEvent::BACK, this);
}

QString Screen::refusalText(const QJsonValue &reply)
{
    const QString message = reply.toObject().value(QStringLiteral("error_message")).toString();
    return message.isEmpty() ? Texts::ALERT_ERROR : message;
}

bool Screen::networkGuard()
{
    if (Network::status())
        return true;
    Main::showAlert(Texts::ALERT_CONNECTION);
    return false;
}

bool Screen::checkForm(std::initializer_list<FormCheck> checks)
{
    for (const FormCheck &check : checks) {
        if (!check.failed)
            continue;
        Main::showCallout(check.text, check.control);
        if (check.then)
            check.then();
        return false;
    }
    return true;
}

bool Screen::send(ZEQRequest request, Accepted accepted, RequestOptions options)
{
    if (!networkGuard())
        return false;
    auto *call = new ZEQJSON(std::move(request));
    hold(call);
    const bool loading = options.loading;
    if (loading)
        Main::showLoading();
    connect(call, &ZEQJSON::ioError, this, [this, loading, failed = std::move(options.failed)] {
        if (loading)
            Main::hideLoading();
        dropRequest();
        Main::showAlert(Texts::ALERT_ERROR);
        if (failed)
            failed();
    });
    connect(call, &ZEQJSON::complete, this,
            [this, loading, accepted = std::move(accepted),
             refused = std::move(options.refused)](const QJsonValue &value) {
                if (loading)
                    Main::hideLoading();
                dropRequest(); // the reply is a value: the request may go before the callbacks run
                const QJsonObject reply = value.toObject();
                if (!reply.value(QStringLiteral("status")).toBool()) {
                    if (refused)
                        refused(reply);
                    else
                        Main::showAlert(refusalText(reply));
                    return;
                }
                if (accepted)
                    accepted(reply);
            });
    call->start();
    return true;
}

bool Screen::send(ZEQRequest request, Accepted accepted)
{
    return send(std::move(request), std::move(accepted), RequestOptions{});
}

void Screen::sendAndForget(ZEQRequest request)
{
    if (!Network::status())
        return;
    // Disposes itself after its one signal; goes with the screen if that comes first.
    auto *call = new ZEQJSON(std::move(request), true, this);
    connect(call, &ZEQJSON::complete, call, &QObject::deleteLater);
    connect(call, &ZEQJSON::ioError, call, &QObject::deleteLater);
    call->start();
}

void Screen::hold(ZEQJSON *request)
{
    dropRequest();
    m_request = request;
    emit busyChanged();
}

void Screen::dropRequest()
{
    if (!m_request)
        return;
    ZEQJSON *r = m_request;
    m_request = nullptr;
    r->disconnect(this);
    r->dispose();
    r->deleteLater();
    emit busyChanged();
}

} // namespace zeq
