/*
 * Loads the signed-in user into the form each time the screen comes in, so edits that were
 * abandoned do not return. An update checks the fields, sends them with a digest of the password,
 * and changes User and the saved login only in the reply's handler.
 */
#include "ScreenEdit.h"

#include "AccountForm.h"
#include "app/Main.h"
#include "app/consts/Server.h"
#include "app/consts/Texts.h"
#include "app/consts/ZEQEvent.h"
#include "app/tools/PasswordDigest.h"
#include "app/tools/SOData.h"
#include "app/tools/User.h"

#include <QJsonObject>

namespace zeq {

void ScreenEdit::setPhone(const QString &phone)
{
    const QString filtered = AccountForm::filterPhone(phone);
    if (m_phone == filtered) {
        // The view may hold characters that the filter dropped. With "05" stored and "05a" typed,
        // the stored value stays "05", yet the signal is needed to make the view read it back.
        if (filtered != phone)
            emit fieldsChanged();
        return;
    }
    m_phone = filtered;
    emit fieldsChanged();
}

void ScreenEdit::setFields(const QString &name, const QString &phone, const QString &password,
                           const QString &again)
{
    m_name = name;
    m_phone = AccountForm::filterPhone(phone);
    m_password = password;
    m_passwordAgain = again;
    emit fieldsChanged();
}

void ScreenEdit::transitionInStart()
{
    Screen::transitionInStart();
    // Set before setFields, whose signal also announces the mail.
    m_mail = User::mail;
    setFields(User::name, User::phone, {}, {});
}

void ScreenEdit::back()
{
    if (busy())
        return;
    raise(ZEQEvent::COMPLETE);
}

void ScreenEdit::update()
{
    if (busy() || !networkGuard())
        return;
    // Only the repeated password is emptied on a mismatch; the first one stays as typed.
    const auto wrongAgain = [this] {
        m_passwordAgain.clear();
        emit fieldsChanged();
    };
    // An empty repeat beside a filled password meets both the fourth and the last condition; the
    // row about emptiness stands first.
    if (!checkForm(
            {{m_name.isEmpty(), Name, Texts::SIGN_CALLOUT_EMPTY},
             {m_phone.isEmpty(), Phone, Texts::SIGN_CALLOUT_EMPTY},
             {m_password.isEmpty(), Password, Texts::SIGN_CALLOUT_EMPTY},
             {m_passwordAgain.isEmpty(), PasswordAgain, Texts::SIGN_CALLOUT_EMPTY},
             {m_password != m_passwordAgain, PasswordAgain, Texts::SIGN_CALLOUT_PASSWORD, wrongAgain}}))
        return;
    const QString digest = passwordDigest(m_password);
    // Copies, because the fields can change before the reply comes, and User must receive exactly
    // what was sent.
    const QString name = m_name, phone = m_phone;
    send({Server::USER_UPDATE,
          QStringLiteral("POST"),
          {{"id", User::id}, {"token", User::token}, {"name", name}, {"phone", phone}, {"password", digest}}},
         [this, name, phone, digest](const QJsonObject &) {
             User::name = name;
             User::phone = phone;
             User::password = digest;
             SOData::saveloginData(true);
             raise(ZEQEvent::COMPLETE);
         });
}

} // namespace zeq
