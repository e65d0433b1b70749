#pragma once

#include <QColor>
#include <QObject>
#include <QQmlEngine>
#include <QVariantMap>

namespace zeq {

// What the views read of the publisher configuration and the UI texts.
class AppInfo : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString publisher READ publisher CONSTANT)
    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(QColor accentTop READ accentTop CONSTANT)
    Q_PROPERTY(QVariantMap texts READ texts CONSTANT)
public:
    static AppInfo *create(QQmlEngine *, QJSEngine *);
    [[nodiscard]] static QString publisher();
    [[nodiscard]] static QColor accent();
    // The gradient's top: the packed colour minus 3500, as one integer.
    [[nodiscard]] static QColor accentTop();
    [[nodiscard]] static quint32 accentTopValue(quint32 color);
    [[nodiscard]] static QVariantMap texts();
    // Turkish letters folded to ASCII, for searches.
    Q_INVOKABLE QString trtoen(const QString &text) const;

private:
    AppInfo() = default;
};

} // namespace zeq
