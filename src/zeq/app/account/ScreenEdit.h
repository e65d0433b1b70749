/*
 * Declares the profile form's fields and its two actions, saving and going back. All five
 * properties share one signal, so a change to one makes the view read them all again. The name and
 * the passwords are written straight to their members by the property system, which emits that
 * signal itself; the phone has a setter because its input is filtered.
 */
#pragma once

#include "app/screens/Screen.h"

namespace zeq {

// Changes the signed-in user's name, phone and password; the mail is shown, not editable.
class ScreenEdit : public zeq::Screen {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the root")
    Q_PROPERTY(QString name MEMBER m_name NOTIFY fieldsChanged)
    Q_PROPERTY(QString mail READ mail NOTIFY fieldsChanged)
    Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY fieldsChanged)
    Q_PROPERTY(QString password MEMBER m_password NOTIFY fieldsChanged)
    Q_PROPERTY(QString passwordAgain MEMBER m_passwordAgain NOTIFY fieldsChanged)
public:
    // The form's fields, as its checks name them (the mail is not edited).
    enum Field { Name, Phone, Password, PasswordAgain };
    // Lets QML use the enumerators by name when it matches a callout's field number to a control.
    Q_ENUM(Field)

    explicit ScreenEdit(QObject *parent = nullptr) : Screen(ScreenId::SCREEN_EDIT, parent) {}

    [[nodiscard]] QString name() const { return m_name; }
    [[nodiscard]] QString mail() const { return m_mail; }
    [[nodiscard]] QString phone() const { return m_phone; }
    void setPhone(const QString &phone);
    [[nodiscard]] QString password() const { return m_password; }
    [[nodiscard]] QString passwordAgain() const { return m_passwordAgain; }
    // Replaces the four editable fields with a single signal; the phone is filtered here too.
    void setFields(const QString &name, const QString &phone, const QString &password, const QString &again);

    void transitionInStart() override;
    [[nodiscard]] bool hasBackAction() const override { return true; }
    Q_INVOKABLE void back() override;
    Q_INVOKABLE void update();

signals:
    void fieldsChanged();

private:
    QString m_name, m_mail, m_phone, m_password, m_passwordAgain;
};

} // namespace zeq
