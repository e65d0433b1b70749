#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace zeq {

class ScreenLogin;

// The password reset pop-up of the login screen: a mail input, "SIFIRLA" and "KAPAT".
class PanelReset : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the login screen")
    Q_PROPERTY(QUrl view READ view CONSTANT)
    Q_PROPERTY(QString mail READ mail WRITE setMail NOTIFY mailChanged)
    Q_PROPERTY(QObject *sendButton READ sendButton WRITE setSendButton NOTIFY controlsChanged)
public:
    // Owned by the screen, so that a screen left with the pop-up open takes it along.
    explicit PanelReset(ScreenLogin *screen);
    [[nodiscard]] QUrl view() const { return QUrl(QStringLiteral("qrc:/Zeq/app/controls/PanelReset.qml")); }
    [[nodiscard]] QString mail() const { return m_mail; }
    void setMail(const QString &mail)
    {
        if (m_mail == mail)
            return;
        m_mail = mail;
        emit mailChanged();
    }
    Q_INVOKABLE void send();
    Q_INVOKABLE void close();

    [[nodiscard]] QObject *sendButton() const { return m_sendButton; }
    void setSendButton(QObject *item)
    {
        if (m_sendButton == item)
            return;
        m_sendButton = item;
        emit controlsChanged();
    }

signals:
    void mailChanged();
    void controlsChanged();

private:
    QPointer<ScreenLogin> m_screen;
    QString m_mail;
    QPointer<QObject> m_sendButton;
};

} // namespace zeq
