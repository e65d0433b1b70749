/*
 * Logs a user in with mail and password, and runs the password reset panel as a pop-up over the
 * same screen. Both paths check the network and the mail before sending. Login goes through a
 * LoginHelper, the reset through a request held here, and success in either raises COMPLETE, the
 * same event back() raises. m_reset tells whether the panel is open, and the view follows it
 * through resetPanelChanged.
 */
#include "ScreenLogin.h"

#include "app/Main.h"
#include "app/consts/Server.h"
#include "app/consts/Texts.h"
#include "app/consts/ZEQEvent.h"
#include "app/controls/PanelReset.h"
#include "app/tools/LoginHelper.h"
#include "app/tools/PasswordDigest.h"
#include "tools/Network.h"
#include "tools/ZEQJSON.h"

#include <QJsonObject>

namespace zeq {

ScreenLogin::ScreenLogin(QObject *parent) : Screen(ID, parent) {}

ScreenLogin::~ScreenLogin()
{
    delete m_login;
}

void ScreenLogin::setMail(const QString &mail)
{
    if (m_mail == mail)
        return;
    m_mail = mail;
    emit mailChanged();
}

void ScreenLogin::setPassword(const QString &password)
{
    if (m_password == password)
        return;
    m_password = password;
    emit passwordChanged();
}

QObject *ScreenLogin::resetPanel() const
{
    return m_reset;
}

void ScreenLogin::back()
{
    raise(ZEQEvent::COMPLETE);
}

void ScreenLogin::signUp()
{
    raise(ZEQEvent::PUSH_SCREEN_SIGN);
}

void ScreenLogin::login()
{
    if (!Network::status()) {
        Main::showAlert(Texts::ALERT_CONNECTION);
        return;
    }
    if (m_mail.isEmpty()) {
        Main::showCallout(Texts::SIGN_CALLOUT_EMPTY, m_loginButton);
        return;
    }
    // Only the presence of @ is tested: "ann" is stopped here, while "ann@" passes this check.
    if (!m_mail.contains(QLatin1Char('@'))) {
        Main::showCallout(Texts::SIGN_CALLOUT_MAIL, m_loginButton);
        return;
    }
    if (m_password.isEmpty()) {
        Main::showCallout(Texts::SIGN_CALLOUT_EMPTY, m_loginButton);
        return;
    }
    delete m_login;
    m_login = new LoginHelper(this);
    connect(m_login, &LoginHelper::complete, this, [this] {
        m_login->deleteLater();
        // The form is emptied before COMPLETE, so a later visit starts blank; after ioError the
        // typed values stay for another try.
        setMail({});
        setPassword({});
        raise(ZEQEvent::COMPLETE);
    });
    connect(m_login, &LoginHelper::ioError, m_login, &QObject::deleteLater);
    m_login->tryLogin(m_mail, passwordDigest(m_password), LoginHelper::MANUAL);
}

void ScreenLogin::forgotPassword()
{
    // One panel at a time: a second tap while it is open does nothing.
    if (m_reset)
        return;
    m_reset = new PanelReset(this);
    emit resetPanelChanged();
    Main::showPopUp(m_reset, true, true);
}

void ScreenLogin::closeReset()
{
    if (!m_reset)
        return;
    PanelReset *panel = m_reset;
    // Cleared before the signal, so a view that reads resetPanel() in answer gets null, while the
    // local pointer still lets hidePopUp take the panel down.
    m_reset = nullptr;
    emit resetPanelChanged();
    Main::hidePopUp(panel, true);
}

void ScreenLogin::sendReset()
{
    if (!m_reset)
        return;
    if (!Network::status()) {
        Main::showAlert(Texts::ALERT_CONNECTION);
        return;
    }
    const QString mail = m_reset->mail();
    if (mail.isEmpty()) {
        Main::showCallout(Texts::SIGN_CALLOUT_EMPTY, m_reset->sendButton());
        return;
    }
    if (!mail.contains(QLatin1Char('@'))) {
        Main::showCallout(Texts::SIGN_CALLOUT_MAIL, m_reset->sendButton());
        return;
    }
    Main::showLoading();
    auto *request =
        new ZEQJSON(ZEQRequest{Server::USER_RESET_PASSWORD, QStringLiteral("POST"), {{"mail", mail}}});
    hold(request);
    connect(request, &ZEQJSON::ioError, this, [this] {
        Main::hideLoading();
        dropRequest();
        Main::showAlert(Texts::ALERT_ERROR);
    });
    connect(request, &ZEQJSON::complete, this, [this](const QJsonValue &reply) {
        Main::hideLoading();
        dropRequest();
        const QJsonObject o = reply.toObject();
        if (!o.value("status").toBool()) {
            Main::showAlert(refusalText(reply));
            return;
        }
        raise(ZEQEvent::COMPLETE);
        // Does nothing if the panel was closed while the request ran.
        closeReset();
    });
    request->start();
}

} // namespace zeq
