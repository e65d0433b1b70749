/*
 * Builds each log line and sends it to the sink if one is set, otherwise to standard error. The
 * log() templates turn their pieces into text and pass them to write(), which joins them through
 * format().
 */
#include "Logger.h"

#include <QMetaObject>

#include <cstdio>

namespace zeq {

namespace {
Logger::Sink &sink()
{
    // A function-local static is built on first use, so logging also works during static
    // initialisation.
    static Logger::Sink s;
    return s;
}
} // namespace

QString Logger::stripPackage(const QString &name)
{
    // The last "::" counts, so "a::b::C" gives "C".
    const auto pos = name.lastIndexOf(QLatin1String("::"));
    return pos < 0 ? name : name.mid(pos + 2);
}

QString Logger::className(const QObject *caller)
{
    if (!caller)
        return QStringLiteral("null");
    return stripPackage(QString::fromLatin1(caller->metaObject()->className()));
}

QString Logger::format(const QString &className, const QStringList &pieces)
{
    return QLatin1Char('[') + className + QLatin1String("] ") + pieces.join(QLatin1Char(' '));
}

void Logger::setSink(Sink s)
{
    sink() = std::move(s);
}

void Logger::write(const QString &className, const QStringList &pieces)
{
    const QString line = format(className, pieces);
    if (sink()) {
        sink()(line);
        return;
    }
    const QByteArray bytes = line.toUtf8();
    std::fprintf(stderr, "%s\n", bytes.constData());
}

} // namespace zeq
