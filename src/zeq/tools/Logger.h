#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace zeq {

// The debug log: one line per event, "[Class] piece piece ...", on standard error.
// Never pass form fields, passwords, digests or tokens to it.
class Logger {
public:
    using Sink = std::function<void(const QString &line)>;

    template <typename... Pieces> static void log(const QObject *caller, const Pieces &...pieces)
    {
        write(className(caller), QStringList{toText(pieces)...});
    }
    template <typename... Pieces> static void log(const char *className, const Pieces &...pieces)
    {
        write(stripPackage(QString::fromLatin1(className)), QStringList{toText(pieces)...});
    }

    // The caller's class name without its namespace ("zeq::SOData" -> "SOData").
    [[nodiscard]] static QString className(const QObject *caller);
    [[nodiscard]] static QString stripPackage(const QString &name);
    [[nodiscard]] static QString format(const QString &className, const QStringList &pieces);

    // Test hook: lines go to the sink instead of standard error; an empty sink restores standard error.
    static void setSink(Sink sink);

private:
    static void write(const QString &className, const QStringList &pieces);
    static QString toText(const QString &s) { return s; }
    static QString toText(const char *s) { return QString::fromUtf8(s); }
    static QString toText(const QByteArray &s) { return QString::fromUtf8(s); }
    template <typename N>
    requires std::is_arithmetic_v<N>
    static QString toText(N n)
    {
        if constexpr (std::is_same_v<N, bool>)
            return n ? QStringLiteral("true") : QStringLiteral("false");
        else
            return QString::number(n);
    }
};

} // namespace zeq
