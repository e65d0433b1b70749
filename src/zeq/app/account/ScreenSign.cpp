/*
 * Keeps the sign-up form and sends it to the server as a new account. create() checks the fields
 * and posts them with the password as a digest; on success it raises COMPLETE, shows an alert and
 * empties the form. The phone passes through AccountForm::filterPhone() on both ways into m_phone.
 */
#include "ScreenSign.h"

#include "AccountForm.h"
#include "app/Main.h"
#include "app/consts/Server.h"
#include "app/consts/Texts.h"
#include "app/consts/ZEQEvent.h"
#include "app/tools/PasswordDigest.h"
#include "system/ExternalBrowser.h"

#include <QJsonObject>

namespace zeq {

void ScreenSign::setPhone(const QString &phone)
{
    const QString filtered = AccountForm::filterPhone(phone);
    if (m_phone == filtered) {
        if (filtered != phone)
            emit fieldsChanged(); // the input shows the filtered text again
        return;
    }
    m_phone = filtered;
    emit fieldsChanged();
}

void ScreenSign::setFields(const QString &name, const QString &mail, const QString &phone,
                           const QString &password, const QString &again)
{
    m_name = name;
    m_mail = mail;
    m_phone = AccountForm::filterPhone(phone);
    m_password = password;
    m_passwordAgain = again;
    emit fieldsChanged();
}

void ScreenSign::back()
{
    // While a request runs the screen stays, just as create() refuses to start a second one.
    if (busy())
        return;
    raise(ZEQEvent::COMPLETE);
}

void ScreenSign::openContract()
{
    platform::ExternalBrowser::open(QUrl(Server::CONTRACT_TEXT));
}

void ScreenSign::openKvkk()
{
    platform::ExternalBrowser::open(QUrl(Server::KVKK_TEXT));
}

void ScreenSign::create()
{
    if (busy() || !networkGuard())
        return;
    // Runs with the mismatch check only: the repetition is emptied to be typed again, while the
    // first password stays.
    const auto wrongAgain = [this] {
        m_passwordAgain.clear();
        emit fieldsChanged();
    };
    // Two empty passwords are equal and would pass the mismatch row, so the rows for empty fields
    // are needed to catch them.
    if (!checkForm(
            {{m_name.isEmpty(), Name, Texts::SIGN_CALLOUT_EMPTY},
             {m_mail.isEmpty(), Mail, Texts::SIGN_CALLOUT_EMPTY},
             {!m_mail.contains(QLatin1Char('@')), Mail, Texts::SIGN_CALLOUT_MAIL},
             {m_phone.isEmpty(), Phone, Texts::SIGN_CALLOUT_EMPTY},
             {m_password.isEmpty(), Password, Texts::SIGN_CALLOUT_EMPTY},
             {m_passwordAgain.isEmpty(), PasswordAgain, Texts::SIGN_CALLOUT_EMPTY},
             {m_password != m_passwordAgain, PasswordAgain, Texts::SIGN_CALLOUT_PASSWORD, wrongAgain}}))
        return;
    send({Server::USER_CREATE,
          QStringLiteral("POST"),
          {{"name", m_name}, {"mail", m_mail}, {"phone", m_phone}, {"password", passwordDigest(m_password)}}},
         [this](const QJsonObject &) {
             raise(ZEQEvent::COMPLETE);
             Main::showAlert(Texts::SIGN_ALERT);
             // Empties all five fields with a single signal, so neither password stays in the
             // form.
             setFields({}, {}, {}, {}, {});
         });
}

} // namespace zeq
