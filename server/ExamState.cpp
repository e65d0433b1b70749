#include "ExamState.h"

#include <QTimeZone>

#include <cmath>

namespace zeq::server {

int ExamWindow::status(const QDateTime &now) const
{
    if (infinite)
        return 1;
    if (start.isValid() && now < start)
        return 2;
    if (end.isValid() && now > end)
        return 0;
    return 1;
}

QDateTime fromStored(const QString &text)
{
    if (text.isEmpty())
        return {};
    // Stored texts end in "Z", so they parse as UTC.
    return QDateTime::fromString(text, Qt::ISODate);
}

QString toStored(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODate);
}

QDateTime localTime(const QDateTime &time)
{
    // One zone object for all conversions: the C library's local-time path locks and rereads the zone each
    // call.
    static const QTimeZone zone = QTimeZone::systemTimeZone();
    return time.toTimeZone(zone);
}

QString shownDate(const QDateTime &time)
{
    return localTime(time).toString(QStringLiteral("dd.MM.yyyy"));
}

QString shownTime(const QDateTime &time)
{
    return localTime(time).toString(QStringLiteral("HH:mm"));
}

QString shownDateTime(const QDateTime &time)
{
    return shownDate(time) + QLatin1Char(' ') + shownTime(time);
}

QString shownNumber(double value)
{
    const double rounded = std::round(value * 100.0) / 100.0;
    QString text = QString::number(rounded, 'f', 2);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace zeq::server
