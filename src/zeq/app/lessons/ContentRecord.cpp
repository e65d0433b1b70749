/*
 * Turns lesson list JSON into rows: listFrom passes each object to fromJson, which keeps the whole
 * object in record, and hasContent later checks that copy.
 */
#include "ContentRecord.h"

#include "net/SafeUrl.h"
#include "tools/Logger.h"

namespace zeq {

namespace {
// An empty string still counts as present, so a url of "" passes hasContent.
bool present(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    return !v.isUndefined() && !v.isNull();
}

// A value of another type is not converted: the number 5 gives an empty text, not "5".
QString text(const QJsonValue &value)
{
    return value.isString() ? value.toString() : QString();
}
} // namespace

bool ContentRecord::hasContent() const
{
    if (solved_type == QLatin1String("velmor"))
        return present(record, QStringLiteral("video")) && present(record, QStringLiteral("audio")) &&
               present(record, QStringLiteral("swf"));
    return present(record, QStringLiteral("url"));
}

ContentRecord ContentRecord::fromJson(const QJsonObject &object)
{
    ContentRecord r;
    r.record = object;
    r.nm = text(object.value(QStringLiteral("nm")));
    const QString cover = text(object.value(QStringLiteral("cover")));
    if (!cover.isEmpty())
        r.cover = platform::SafeUrl::check(cover).toString();
    r.solved_type = text(object.value(QStringLiteral("solved_type")));
    return r;
}

QList<ContentRecord> ContentRecord::listFrom(const QJsonArray &contents)
{
    QList<ContentRecord> rows;
    int skipped = 0;
    for (const QJsonValue &value : contents) {
        // Row numbers can differ from array positions: [{}, 3, {}] gives two rows and skipped = 1,
        // with the third element at index 1.
        if (value.isObject())
            rows.append(fromJson(value.toObject()));
        else
            ++skipped;
    }
    if (skipped)
        Logger::log("ScreenQuestionList", skipped, "rows that are not records left out");
    return rows;
}

} // namespace zeq
