#pragma once

#include "app/screens/Screen.h"

namespace zeq {

class LoginHelper;
class PanelReset;

// Login with mail and password, the way to sign-up, and the password reset panel.
class ScreenLogin : public zeq::Screen {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the root")
    Q_PROPERTY(QString mail READ mail WRITE setMail NOTIFY mailChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(QObject *resetPanel READ resetPanel NOTIFY resetPanelChanged)
public:
    // The fields its checks name: the login form's, and the reset panel's mail.
    enum Field { Mail, Password, ResetMail };
    Q_ENUM(Field)

    explicit ScreenLogin(QObject *parent = nullptr);
    ~ScreenLogin() override;

    [[nodiscard]] QString mail() const { return m_mail; }
    void setMail(const QString &mail);
    [[nodiscard]] QString password() const { return m_password; }
    void setPassword(const QString &password);
    [[nodiscard]] QObject *resetPanel() const;

    [[nodiscard]] bool hasBackAction() const override { return true; }
    Q_INVOKABLE void back() override;
    Q_INVOKABLE void login();
    Q_INVOKABLE void signUp();
    Q_INVOKABLE void forgotPassword();
    // From the reset panel.
    void sendReset();
    void closeReset();

signals:
    void mailChanged();
    void passwordChanged();
    void resetPanelChanged();

private:
    QString m_mail, m_password;
    QPointer<PanelReset> m_reset;
    QPointer<LoginHelper> m_login;
};

} // namespace zeq
