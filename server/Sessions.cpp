/*
 * Keeps login tokens as rows of the tokens table, found through tokenKey() of the token the client
 * holds. The functions here share that key and the kLifetimeDays limit, so a change to either
 * affects lookup, issue and revocation together.
 */
#include "Sessions.h"

#include "ExamState.h"
#include "PasswordHasher.h"

namespace zeq::server::sessions {

std::optional<std::int64_t> liveUser(Connection &db, const QString &token, const QDateTime &now)
{
    auto stmt = db.prepare("SELECT user_id, created_at FROM tokens WHERE token_key = ?");
    stmt.bind(1, tokenKey(token));
    if (!stmt.next())
        return std::nullopt;
    const QDateTime created = fromStored(stmt.textAt(1));
    // The end is exclusive: a token created on 1 March at 10:00 is refused from 31 March at 10:00
    // on, the same boundary as the DELETE in issue().
    if (!created.isValid() || created.addDays(kLifetimeDays) <= now)
        return std::nullopt;
    return stmt.int64At(0);
}

QString issue(Connection &db, std::int64_t userId, const QDateTime &now)
{
    // Stored times are UTC ISO texts, which sort as they compare.
    db.prepare("DELETE FROM tokens WHERE created_at <= ?")
        .bind(1, toStored(now.addDays(-kLifetimeDays)))
        .run();
    const QString token = newToken();
    db.prepare("INSERT INTO tokens (token_key, user_id, created_at) VALUES (?, ?, ?)")
        .bindAll(tokenKey(token), userId, toStored(now))
        .run();
    return token;
}

void revokeOthers(Connection &db, std::int64_t userId, const QString &keep)
{
    db.prepare("DELETE FROM tokens WHERE user_id = ? AND token_key <> ?")
        .bindAll(userId, tokenKey(keep))
        .run();
}

} // namespace zeq::server::sessions
