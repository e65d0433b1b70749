/*
 * Lets the user change name, phone and password, and copies the new values into User only once the
 * server accepts them. Each entry reloads the form from User; update() checks it, sends it, and on
 * acceptance stores, saves and raises COMPLETE. Views learn of changes through the shared
 * fieldsChanged signal.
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
#include "tools/Network.h"
#include "tools/ZEQJSON.h"

#include <QJsonObject>

namespace zeq {

void ScreenEdit::setPhone(const QString &phone)
{
    const QString filtered = AccountForm::filterPhone(phone);
    if (m_phone == filtered) {
        // The stored value is unchanged but the text box is not, so the signal makes the view read
        // the filtered text again. With 555 stored and 555a typed, a filter that drops the letter
        // gives 555 and lands here.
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
    if (busy())
        return;
    if (!Network::status()) {
        Main::showAlert(Texts::ALERT_CONNECTION);
        return;
    }
    // Emptiness is checked before equality, so two blank passwords get the empty callout instead
    // of passing as equal.
    for (const QString *field : {&m_name, &m_phone, &m_password, &m_passwordAgain}) {
        if (field->isEmpty()) {
            Main::showCallout(Texts::SIGN_CALLOUT_EMPTY, m_updateButton);
            return;
        }
    }
    if (m_password != m_passwordAgain) {
        Main::showCallout(Texts::SIGN_CALLOUT_PASSWORD, m_updateButton);
        m_passwordAgain.clear();
        emit fieldsChanged();
        return;
    }
    Main::showLoading();
    const QString digest = passwordDigest(m_password);
    // The copies fix what is sent, so typing during the request cannot make User differ from what
    // the server accepted.
    const QString name = m_name, phone = m_phone;
    auto *request = new ZEQJSON(ZEQRequest{
        Server::USER_UPDATE,
        QStringLiteral("POST"),
        {{"id", User::id}, {"token", User::token}, {"name", name}, {"phone", phone}, {"password", digest}}});
    hold(request);
    connect(request, &ZEQJSON::ioError, this, [this] {
        Main::hideLoading();
        dropRequest();
        Main::showAlert(Texts::ALERT_ERROR);
    });
    connect(request, &ZEQJSON::complete, this, [this, name, phone, digest](const QJsonValue &reply) {
        Main::hideLoading();
        dropRequest();
        // A missing or non-boolean status reads as false and counts as a refusal.
        if (!reply.toObject().value("status").toBool()) {
            Main::showAlert(refusalText(reply));
            return;
        }
        User::name = name;
        User::phone = phone;
        User::password = digest;
        SOData::saveloginData(true);
        raise(ZEQEvent::COMPLETE);
    });
    request->start();
}

} // namespace zeq
