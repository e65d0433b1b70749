#include "Screen.h"

#include "ZEQWebview.h"
#include "app/consts/Texts.h"
#include "app/consts/ZEQEvent.h"
#include "tools/ZEQJSON.h"

#include <QJsonObject>

namespace zeq {

Screen::Screen(const QString &id, QObject *parent) : QObject(parent), m_id(id) {}

Screen::~Screen()
{
    ZEQWebview::removeEventListener(ZEQEvent::BACK, this);
    dropRequest();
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
