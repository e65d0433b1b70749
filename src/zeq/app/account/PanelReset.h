#pragma once

#include "app/screens/ScreenId.h"

#include <QObject>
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
    Q_PROPERTY(QString screenId READ screenId CONSTANT)
    Q_PROPERTY(QString mail READ mail WRITE setMail NOTIFY mailChanged)
public:
    explicit PanelReset(QObject *parent) : QObject(parent) {}
    [[nodiscard]] QUrl view() const { return QUrl(QStringLiteral("qrc:/Zeq/Account/PanelReset.qml")); }
    // The screen whose callouts its view places (the login screen checks its mail).
    [[nodiscard]] QString screenId() const { return ScreenIds::name(ScreenId::SCREEN_LOGIN); }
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

signals:
    void mailChanged();
    void sendRequested();
    void closeRequested();

private:
    QString m_mail;
};

} // namespace zeq
