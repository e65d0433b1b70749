/*
 * Turns the server's JSON rows into typed records. listFrom() hands each element to fromJson() and
 * keeps the readable ones in the server's order, while the addresses pass through safeAddress().
 * root() builds by hand the folder that the first request asks for.
 */
#include "SourceRecord.h"

#include "app/tools/RecordReader.h"
#include "net/SafeUrl.h"
#include "tools/Logger.h"

#include <QJsonArray>

namespace zeq {

namespace {
QString safeAddress(const QJsonValue &value)
{
    if (!value.isString() || value.toString().isEmpty())
        return {};
    return platform::SafeUrl::check(value.toString()).toString();
}
} // namespace

SourceRecord SourceRecord::root()
{
    SourceRecord r;
    // This id goes out with the first request, and ScreenList compares against it to hide the step
    // up.
    r.id = QStringLiteral("-1");
    r.nm = QStringLiteral("root");
    r.folder = true;
    r.record = {{QStringLiteral("id"), r.id}, {QStringLiteral("nm"), r.nm}};
    return r;
}

std::optional<SourceRecord> SourceRecord::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const QJsonValue id = o.value(QStringLiteral("id"));
    // The ids 12 and "12" both pass; an empty text, null, a boolean or a missing field drops the
    // row.
    if (!(id.isDouble() || (id.isString() && !id.toString().isEmpty())))
        return std::nullopt;
    SourceRecord r;
    r.record = o;
    r.id = RecordReader::idText(id);
    const QJsonValue nm = o.value(QStringLiteral("nm"));
    r.nm = nm.isString() ? nm.toString() : QString();
    r.cover = safeAddress(o.value(QStringLiteral("cover")));
    r.buy_url = safeAddress(o.value(QStringLiteral("buy_url")));
    // Only the text counts: a JSON boolean true gives an empty string here, and the row becomes a
    // leaf.
    r.folder = o.value(QStringLiteral("parent")).toString() == QLatin1String("true");
    return r;
}

QList<SourceRecord> SourceRecord::listFrom(const QJsonArray &sources)
{
    QList<SourceRecord> rows;
    int skipped = 0;
    for (const QJsonValue &value : sources) {
        if (auto r = fromJson(value))
            rows.append(*r);
        else
            ++skipped;
    }
    if (skipped)
        Logger::log("ScreenList", skipped, "rows without an id left out");
    return rows;
}

} // namespace zeq
