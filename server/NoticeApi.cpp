/*
 * Answers four small requests: whether to show an update notice, which advertisement to show, the
 * lesson key, and the logging of a content view. Settings steer the first two, the key needs a
 * live session, and a view is logged without one. registerNoticeApi enters each handler in the
 * operation table under its request name.
 */
#include "ApiError.h"
#include "ExamState.h"
#include "Handlers.h"
#include "PasswordHasher.h"
#include "Seeder.h"
#include "Sessions.h"

namespace zeq::server {

namespace {

QJsonObject checkVersionUpdate(ApiContext &ctx)
{
    // Anything but the exact value "on" gives no notice.
    if (setting(ctx.db, "notice", QStringLiteral("off")) != QLatin1String("on"))
        return {{QStringLiteral("status"), false}};
    return {{QStringLiteral("info"),
             QStringLiteral("Uygulamanın yeni sürümü yayında. Yeni deneme setleri ve iyileştirmeler için "
                            "lütfen uygulamayı güncelleyin.")}};
}

QJsonObject checkAds(ApiContext &ctx)
{
    const QString mode = setting(ctx.db, "ads", QStringLiteral("off"));
    if (mode == QLatin1String("image"))
        return {{QStringLiteral("type"), QStringLiteral("image")},
                {QStringLiteral("url"), ctx.mediaUrl(QStringLiteral("ads/reklam.png"))},
                {QStringLiteral("redirect"), ctx.mediaUrl(QStringLiteral("/pages/kampanya"))},
                {QStringLiteral("time"), 5},
                {QStringLiteral("pass"), false}};
    if (mode == QLatin1String("video"))
        return {{QStringLiteral("type"), QStringLiteral("video")},
                {QStringLiteral("url"), ctx.mediaUrl(QStringLiteral("ads/reklam.avi"))},
                {QStringLiteral("redirect"), ctx.mediaUrl(QStringLiteral("/pages/kampanya"))},
                {QStringLiteral("time"), 0},
                {QStringLiteral("pass"), true}};
    // Reached for "off" and for every mode other than the two above, so an unknown value shows no
    // advertisement.
    return {{QStringLiteral("status"), false}};
}

// The lesson key: the request sends the user's token both as `id` and as `token`.
QJsonObject crypt(ApiContext &ctx)
{
    const QString token = ctx.form.value("token");
    if (token.isEmpty())
        throw ApiError(texts::tokenMissing);
    // Compared before the session lookup, so a mismatch is reported as such even when the token is
    // not valid either.
    if (ctx.form.value("id") != token)
        throw ApiError(texts::idMismatch);
    if (!sessions::liveUser(ctx.db, token, ctx.now))
        throw ApiError(texts::tokenInvalid);
    // Positions 12 and 40 go out as "12|40"; the order matters, since the second counts in the
    // already shortened text.
    const CryptKey key = storedCryptKey(ctx.db);
    return {{QStringLiteral("crypt_key"), QStringLiteral("%1|%2").arg(key.first).arg(key.second)}};
}

QJsonObject viewLog(ApiContext &ctx)
{
    const std::int64_t contentId = ctx.form.integer("id", 1);
    const QString os = ctx.form.text("os", true).left(100);
    // The log carries no user, so a day's rows are bounded per content and in all: a client repeating the
    // request fills no disk. Views past the bound are answered as usual and not written.
    constexpr int kRowsPerContentAndDay = 200;
    constexpr int kRowsPerDay = 20000;
    const QDateTime now = ctx.now.toUTC();
    // Midnight UTC in the stored text form, so that it compares with viewed_at in SQL.
    const QString dayStart = toStored(QDateTime(now.date(), QTime(0, 0), Qt::UTC));
    Transaction tx(ctx.db);
    auto count = [&](const char *sql, auto... values) {
        auto stmt = ctx.db.prepare(sql);
        stmt.bindAll(values...);
        return stmt.next() ? stmt.int64At(0) : 0;
    };
    // A content's 200th view of the day finds 199 rows and is written; the 201st finds 200 and is
    // not. The count over all contents runs only when the first bound is not reached.
    if (count("SELECT count(*) FROM view_log WHERE viewed_at >= ? AND content_id = ?", dayStart, contentId) >=
            kRowsPerContentAndDay ||
        count("SELECT count(*) FROM view_log WHERE viewed_at >= ?", dayStart) >= kRowsPerDay)
        return {};
    ctx.db.prepare("INSERT INTO view_log (content_id, os, viewed_at) VALUES (?, ?, ?)")
        .bindAll(contentId, os, toStored(ctx.now))
        .run();
    tx.commit();
    return {};
}

} // namespace

void registerNoticeApi(OperationTable &table)
{
    table["check_version_update"] = checkVersionUpdate;
    table["check_ads"] = checkAds;
    table["crypt"] = crypt;
    table["log"] = viewLog;
}

} // namespace zeq::server
