/*
 * Sends one login request at a time and turns its answer into the signed-in User. tryLogin keeps
 * the credentials, shows the loading overlay and starts the request; onIoError or onComplete then
 * drops it, hides the overlay and reports the outcome. User and the saved login are written only
 * after an accepted reply, before any success signal.
 */
#include "LoginHelper.h"

#include "SOData.h"
#include "User.h"
#include "app/Main.h"
#include "app/consts/Server.h"
#include "app/consts/Texts.h"
#include "app/screens/Screen.h"
#include "tools/ZEQJSON.h"

#include <QJsonObject>

namespace zeq {

SignInEvents &SignInEvents::instance()
{
    static SignInEvents events;
    return events;
}

LoginHelper::LoginHelper(QObject *parent) : QObject(parent) {}

LoginHelper::~LoginHelper()
{
    dropRequest();
}

void LoginHelper::tryLogin(const QString &mail, const QString &digest, const QString &type)
{
    m_mail = mail;
    m_digest = digest;
    m_type = type;
    Main::showLoading();
    // An attempt still under way is given up here, so at most one request is current.
    dropRequest();
    ZEQRequest request{Server::LOGIN,
                       QStringLiteral("POST"),
                       {{QStringLiteral("mail"), mail}, {QStringLiteral("password"), digest}}};
    m_request = new ZEQJSON(std::move(request), false, this);
    connect(m_request, &ZEQJSON::ioError, this, &LoginHelper::onIoError);
    connect(m_request, &ZEQJSON::complete, this, &LoginHelper::onComplete);
    m_request->start();
}

void LoginHelper::dropRequest()
{
    if (m_request) {
        m_request->dispose();
        // The request's own signals lead here, so deleting it at once would destroy the sender
        // while it is still emitting.
        m_request->deleteLater();
        m_request = nullptr;
    }
}

void LoginHelper::onIoError()
{
    dropRequest();
    Main::hideLoading();
    Main::showAlert(Texts::ALERT_ERROR);
    SOData::saveloginData(false);
    emit ioError();
}

void LoginHelper::onComplete(const QJsonValue &value)
{
    dropRequest();
    Main::hideLoading();
    const QJsonObject reply = value.toObject();
    // Only a JSON true is accepted; a missing status, a number or a text reads as false and leaves
    // User unchanged.
    if (!reply.value(QStringLiteral("status")).toBool()) {
        emit ioError();
        Main::showAlert(Screen::refusalText(reply)); // a refusal without a text gets the general one
        return;
    }
    // The server may send the id as a number or as text; it is kept as decimal text.
    User::id = reply.value(QStringLiteral("id")).toVariant().toString();
    User::token = reply.value(QStringLiteral("token")).toString();
    User::name = reply.value(QStringLiteral("name")).toString();
    User::phone = reply.value(QStringLiteral("phone")).toVariant().toString();
    if (m_type == AUTO) {
        User::mail = SOData::login().mail.value_or(QString());
        User::password = SOData::login().password.value_or(QString());
    } else {
        User::mail = m_mail;
        User::password = m_digest;
        // Must follow the two assignments above, because the mail and digest are saved from User.
        SOData::saveloginData(true);
    }
    // Listeners of the shared event run before those of this attempt's own complete.
    emit SignInEvents::instance().signedIn();
    emit complete();
}

} // namespace zeq
