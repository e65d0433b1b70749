/*
 * Holds the sign-up form as five text properties for QML and offers the actions that send it or
 * open the two legal texts. Four properties write their members directly, while the phone goes
 * through setPhone() to be filtered. They share one change signal.
 */
#pragma once

#include "app/screens/Screen.h"

namespace zeq {

// Creates an account from name, mail, phone and password; opens the contract and the data notice.
class ScreenSign : public zeq::Screen {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the root")
    Q_PROPERTY(QString name MEMBER m_name NOTIFY fieldsChanged)
    Q_PROPERTY(QString mail MEMBER m_mail NOTIFY fieldsChanged)
    Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY fieldsChanged)
    Q_PROPERTY(QString password MEMBER m_password NOTIFY fieldsChanged)
    Q_PROPERTY(QString passwordAgain MEMBER m_passwordAgain NOTIFY fieldsChanged)
public:
    // The form's fields, as its checks name them.
    enum Field { Name, Mail, Phone, Password, PasswordAgain };
    Q_ENUM(Field)

    explicit ScreenSign(QObject *parent = nullptr) : Screen(ScreenId::SCREEN_SIGN, parent) {}

    [[nodiscard]] QString phone() const { return m_phone; }
    void setPhone(const QString &phone);
    // Replaces the whole form with one fieldsChanged; five empty strings clear it.
    void setFields(const QString &name, const QString &mail, const QString &phone, const QString &password,
                   const QString &again);
    [[nodiscard]] QString name() const { return m_name; }
    [[nodiscard]] QString mail() const { return m_mail; }
    [[nodiscard]] QString password() const { return m_password; }
    [[nodiscard]] QString passwordAgain() const { return m_passwordAgain; }

    // Stays true during a request too, although back() then does nothing.
    [[nodiscard]] bool hasBackAction() const override { return true; }
    Q_INVOKABLE void back() override;
    Q_INVOKABLE void create();
    Q_INVOKABLE void openContract();
    Q_INVOKABLE void openKvkk();

signals:
    // A change of one field makes bindings on the other four read their values again as well.
    void fieldsChanged();

private:
    // The passwords are kept as typed, because create() compares them before it makes the digest.
    QString m_name, m_mail, m_phone, m_password, m_passwordAgain;
};

} // namespace zeq
