/*
 * Holds what screens share: one request slot, form checks, and the link between the web view's
 * BACK event and the virtual back(). The link exists from transitionInStart to transitionOutStart,
 * so overrides of these hooks need to call the base. Requests made through send share m_request,
 * while those of sendAndForget live apart from it.
 */
#include "Screen.h"

#include "ZEQWebview.h"
#include "app/Main.h"
#include "app/consts/Texts.h"
#include "app/consts/ZEQEvent.h"
#include "tools/Network.h"
#include "tools/ZEQJSON.h"

#include <QJsonObject>

namespace zeq {

Screen::Screen(ScreenId id, QObject *parent) : QObject(parent), m_id(id)
{
    connect(&m_request, &HeldRequest::busyChanged, this, &Screen::busyChanged);
}

Screen::~Screen()
{
    // The listener captures this, so it must not outlive the screen.
    ZEQWebview::removeEventListener(ZEQEvent::BACK, this);
    dropRequest();
}

void Screen::transitionInStart()
{
    // Without the hasListener check, entering twice with no transitionOutStart between could make
    // one BACK call back() twice.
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
    return HeldRequest::refusalText(reply);
}

bool Screen::networkGuard()
{
    return HeldRequest::networkGuard();
}

bool Screen::checkForm(std::initializer_list<FormCheck> checks)
{
    // The caller has evaluated every `failed` before this loop runs, so a later check cannot rely
    // on an earlier one having passed. With the second and third failed, only the second shows its
    // callout and runs its `then`.
    for (const FormCheck &check : checks) {
        if (!check.failed)
            continue;
        showCallout(check.field, check.text);
        if (check.then)
            check.then();
        return false;
    }
    return true;
}

void Screen::showCallout(int field, const QString &text, int index)
{
    Main::showCallout({m_id, field, index, text});
}

bool Screen::send(ZEQRequest request, Accepted accepted, RequestOptions options)
{
    return m_request.send(std::move(request), std::move(accepted), std::move(options));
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

void Screen::dropRequest()
{
    m_request.drop();
}

} // namespace zeq
