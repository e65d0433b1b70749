#pragma once

#include <QColor>
#include <QObject>
#include <QQmlEngine>

namespace zeq {

// What the views read of the publisher configuration (the texts are in UiTexts).
class AppInfo : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString publisher READ publisher CONSTANT)
    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(QColor accentTop READ accentTop CONSTANT)
public:
    static AppInfo *create(QQmlEngine *, QJSEngine *);
    [[nodiscard]] static QString publisher();
    [[nodiscard]] static QColor accent();
    // The gradient's top: the packed colour minus 3500, as one integer.
    [[nodiscard]] static QColor accentTop();
    [[nodiscard]] static quint32 accentTopValue(quint32 color);
    // Turkish letters folded to ASCII, for searches.
    Q_INVOKABLE QString trtoen(const QString &text) const;

private:
    AppInfo() = default;
};

} // namespace zeq
