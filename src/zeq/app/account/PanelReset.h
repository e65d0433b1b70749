#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace zeq {

// The password reset pop-up of the login screen: a mail input, "SIFIRLA" and "KAPAT". Its owner
// (the login screen, its parent) follows its requests.
class PanelReset : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the login screen")
    Q_PROPERTY(QUrl view READ view CONSTANT)
    Q_PROPERTY(QString mail READ mail WRITE setMail NOTIFY mailChanged)
    Q_PROPERTY(QObject *sendButton READ sendButton WRITE setSendButton NOTIFY controlsChanged)
public:
    explicit PanelReset(QObject *parent) : QObject(parent) {}
    [[nodiscard]] QUrl view() const { return QUrl(QStringLiteral("qrc:/Zeq/Account/PanelReset.qml")); }
    [[nodiscard]] QString mail() const { return m_mail; }
    void setMail(const QString &mail)
    {
        if (m_mail == mail)
            return;
        m_mail = mail;
        emit mailChanged();
    }
    Q_INVOKABLE void send() { emit sendRequested(); }
    Q_INVOKABLE void close() { emit closeRequested(); }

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
    void sendRequested();
    void closeRequested();

private:
    QString m_mail;
    QPointer<QObject> m_sendButton;
};

} // namespace zeq
