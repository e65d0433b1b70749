#pragma once

#include <QJsonObject>
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace zeq {

// The score pop-up over the whole stage: the score's headline, main and second text, and a close
// button that asks its owner (the score screen) to close it.
class PopupPoint : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the score screen")
    Q_PROPERTY(QUrl view READ view CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString text1 READ text1 CONSTANT)
    Q_PROPERTY(QString text2 READ text2 CONSTANT)
public:
    // `reply` is the whole score reply; the texts are read from it as the screen checked them.
    PopupPoint(const QJsonObject &reply, const QString &name, const QString &text1, const QString &text2,
               QObject *parent)
        : QObject(parent), m_reply(reply), m_name(name), m_text1(text1), m_text2(text2)
    {
    }

    [[nodiscard]] QUrl view() const { return QUrl(QStringLiteral("qrc:/Zeq/Results/PopupPoint.qml")); }
    [[nodiscard]] const QJsonObject &reply() const { return m_reply; }
    [[nodiscard]] QString name() const { return m_name; }
    [[nodiscard]] QString text1() const { return m_text1; }
    [[nodiscard]] QString text2() const { return m_text2; }
    Q_INVOKABLE void close() { emit closeRequested(); }

signals:
    void closeRequested();

private:
    QJsonObject m_reply;
    QString m_name, m_text1, m_text2;
};

} // namespace zeq
