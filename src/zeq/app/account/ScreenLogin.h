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
    Q_PROPERTY(QObject *loginButton READ loginButton WRITE setLoginButton NOTIFY controlsChanged)
    Q_PROPERTY(QObject *resetPanel READ resetPanel NOTIFY resetPanelChanged)
public:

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

    [[nodiscard]] QObject *loginButton() const { return m_loginButton; }
    void setLoginButton(QObject *item)
    {
        if (m_loginButton == item)
            return;
        m_loginButton = item;
        emit controlsChanged();
    }

signals:
    void mailChanged();
    void passwordChanged();
    void controlsChanged();
    void resetPanelChanged();

private:
    QString m_mail, m_password;
    QPointer<QObject> m_loginButton;
    QPointer<PanelReset> m_reset;
    QPointer<LoginHelper> m_login;
};

} // namespace zeq
