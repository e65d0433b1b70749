#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace zeq {

// The home screen's bottom panel for a signed-in user: "Bilgilerim" and "Çıkış Yap". Its owner (the
// home screen, its parent) follows its requests.
class PanelIntroMenu : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the home screen")
    Q_PROPERTY(QUrl view READ view CONSTANT)
    Q_PROPERTY(QString profileLabel READ profileLabel CONSTANT)
    Q_PROPERTY(QString logoutLabel READ logoutLabel CONSTANT)
public:
    explicit PanelIntroMenu(QObject *parent) : QObject(parent) {}
    [[nodiscard]] QUrl view() const
    {
        return QUrl(QStringLiteral("qrc:/Zeq/Account/PanelIntroMenu.qml"));
    }
    [[nodiscard]] QString profileLabel() const;
    [[nodiscard]] QString logoutLabel() const;
    Q_INVOKABLE void profile() { emit profileRequested(); }
    Q_INVOKABLE void logout() { emit logoutRequested(); }

signals:
    void profileRequested();
    void logoutRequested();
};

} // namespace zeq
