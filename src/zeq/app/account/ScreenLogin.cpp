/*
 * Signs a user in with mail and password, and runs the password reset panel. login() checks the
 * fields and hands the mail and the password's digest to a LoginHelper, whose complete signal
 * empties the form and raises COMPLETE. The reset panel lives from forgotPassword() to
 * closeReset(), and a set m_reset marks it as open.
 */
#include "ScreenLogin.h"

#include "app/Main.h"
#include "app/consts/Server.h"
#include "app/consts/Texts.h"
#include "app/consts/ZEQEvent.h"
#include "app/account/PanelReset.h"
#include "app/tools/LoginHelper.h"
#include "app/tools/PasswordDigest.h"

#include <QJsonObject>

namespace zeq {

ScreenLogin::ScreenLogin(QObject *parent) : Screen(ScreenId::SCREEN_LOGIN, parent) {}

ScreenLogin::~ScreenLogin()
{
    // The QPointer turns null once the helper has deleted itself, so deleting through it here is
    // harmless even after a finished attempt.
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
    if (!networkGuard())
        return;
    if (!checkForm({{m_mail.isEmpty(), Mail, Texts::SIGN_CALLOUT_EMPTY},
                    {!m_mail.contains(QLatin1Char('@')), Mail, Texts::SIGN_CALLOUT_MAIL},
                    {m_password.isEmpty(), Password, Texts::SIGN_CALLOUT_EMPTY}}))
        return;
    // The login goes through the helper the automatic login shares: it fills User and saves the login.
    delete m_login;
    // The helper of an earlier attempt is already destroyed here, so a late signal from it cannot
    // complete this login.
    m_login = new LoginHelper(this);
    connect(m_login, &LoginHelper::complete, this, [this] {
        // The helper is still emitting this signal, so it must be destroyed later from the event
        // loop, not inside its own call.
        m_login->deleteLater();
        setMail({});
        setPassword({});
        raise(ZEQEvent::COMPLETE);
    });
    connect(m_login, &LoginHelper::ioError, m_login, &QObject::deleteLater);
    m_login->tryLogin(m_mail, passwordDigest(m_password), LoginHelper::MANUAL);
}

void ScreenLogin::forgotPassword()
{
    if (m_reset)
        return;
    m_reset = new PanelReset(this);
    connect(m_reset, &PanelReset::sendRequested, this, &ScreenLogin::sendReset);
    connect(m_reset, &PanelReset::closeRequested, this, &ScreenLogin::closeReset);
    emit resetPanelChanged();
    Main::showPopUp(m_reset, true, true);
}

void ScreenLogin::closeReset()
{
    if (!m_reset)
        return;
    PanelReset *panel = m_reset;
    // Cleared before the signal, so listeners that read resetPanel() already get null; the local
    // pointer keeps the panel for hidePopUp().
    m_reset = nullptr;
    emit resetPanelChanged();
    Main::hidePopUp(panel, true);
}

void ScreenLogin::sendReset()
{
    if (!m_reset || !networkGuard())
        return;
    const QString mail = m_reset->mail();
    if (!checkForm({{mail.isEmpty(), ResetMail, Texts::SIGN_CALLOUT_EMPTY},
                    {!mail.contains(QLatin1Char('@')), ResetMail, Texts::SIGN_CALLOUT_MAIL}}))
        return;
    send({Server::USER_RESET_PASSWORD, QStringLiteral("POST"), {{"mail", mail}}},
         [this](const QJsonObject &) {
             raise(ZEQEvent::COMPLETE);
             closeReset();
         });
}

} // namespace zeq
