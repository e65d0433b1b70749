/*
 * Checks and converts the fields of one JSON object, collecting at most one error message. The
 * typed readers go through present(), which tells a missing field from a usable one, and then
 * check the type themselves. A failed read still returns an empty or fallback value, so callers
 * can read all fields first and must look at ok() before using them.
 */
#include "RecordReader.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace zeq {

RecordReader::RecordReader(const QJsonValue &record, QString what) : m_what(std::move(what))
{
    // Otherwise the object stays empty, and this error is kept over the missing-field errors that
    // later reads would raise.
    if (record.isObject())
        m_object = record.toObject();
    else
        fail(QStringLiteral("is not an object"));
}

bool RecordReader::isTrue(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double:
        return value.toDouble() != 0 && !std::isnan(value.toDouble());
    case QJsonValue::String:
        // Only the length counts, so the texts "0" and "false" are true as well.
        return !value.toString().isEmpty();
    default:
        return false;
    }
}

QString RecordReader::idText(const QJsonValue &id)
{
    if (id.isString())
        return id.toString();
    if (id.isDouble()) {
        const double d = id.toDouble();
        // Below this limit a double holds every whole number exactly, so 12.0 becomes "12" without
        // an exponent. Anything else gets 17 significant digits, enough to read back as the same
        // double.
        if (d == std::floor(d) && std::abs(d) < 9.0e15)
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', 17);
    }
    return {};
}

QString RecordReader::shownText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        return {};
    const double d = value.toDouble();
    if (d == std::floor(d) && std::abs(d) < 9.0e15)
        return QString::number(static_cast<qint64>(d));
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

bool RecordReader::has(const QString &key) const
{
    const QJsonValue v = m_object.value(key);
    return !v.isUndefined() && !v.isNull();
}

void RecordReader::fail(const QString &why)
{
    // Later problems are ignored, so the message names the first one, such as "exam lacks field
    // id".
    if (m_error.isEmpty())
        m_error = m_what + QLatin1Char(' ') + why;
}

void RecordReader::wrongType(const QString &key, const char *expected)
{
    fail(QStringLiteral("field %1 is not %2").arg(key, QLatin1String(expected)));
}

std::optional<QJsonValue> RecordReader::present(const QString &key, Need need)
{
    const QJsonValue v = m_object.value(key);
    // A null field is treated just like an absent one; only a required field makes this an error.
    if (v.isUndefined() || v.isNull()) {
        if (need == Need::Required)
            fail(QStringLiteral("lacks field %1").arg(key));
        return std::nullopt;
    }
    return v;
}

QJsonValue RecordReader::identifier(const QString &key, Need need)
{
    const auto v = present(key, need);
    if (!v)
        return {};
    // The value keeps its JSON type, so a numeric id stays a number; an empty text is refused.
    if ((v->isDouble() && std::isfinite(v->toDouble())) || (v->isString() && !v->toString().isEmpty()))
        return *v;
    wrongType(key, "a number or a non-empty text");
    return {};
}

QString RecordReader::text(const QString &key, Need need)
{
    const auto v = present(key, need);
    if (!v)
        return {};
    if (v->isString())
        return v->toString();
    wrongType(key, "a text");
    return {};
}

double RecordReader::number(const QString &key, Need need, double fallback)
{
    const auto v = present(key, need);
    if (!v)
        return fallback;
    if (v->isDouble() && std::isfinite(v->toDouble()))
        return v->toDouble();
    wrongType(key, "a number");
    return fallback;
}

int RecordReader::integer(const QString &key, Need need, int fallback)
{
    const auto v = present(key, need);
    if (!v)
        return fallback;
    const double d = v->toDouble(std::numeric_limits<double>::quiet_NaN());
    // The range is tested before the cast, which would be undefined for a value that does not fit.
    // 3.5 fails the floor test, 2147483648 the range test, and infinity passes the first but fails
    // the second.
    if (v->isDouble() && d == std::floor(d) && std::abs(d) <= std::numeric_limits<int>::max())
        return static_cast<int>(d);
    wrongType(key, "a whole number");
    return fallback;
}

QString RecordReader::shown(const QString &key, Need need)
{
    const auto v = present(key, need);
    if (!v)
        return {};
    // An empty text is accepted here, unlike in identifier().
    if (v->isString() || (v->isDouble() && std::isfinite(v->toDouble())))
        return shownText(*v);
    wrongType(key, "a number or a text");
    return {};
}

} // namespace zeq
