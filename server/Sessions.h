#pragma once

#include "Database.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

namespace zeq::server {

// Login tokens: issued at login, valid for a fixed time, revoked by a password change.
namespace sessions {

inline constexpr int kLifetimeDays = 30;

// The user of a token that exists and has not expired at `now`.
[[nodiscard]] std::optional<std::int64_t> liveUser(Connection &db, const QString &token,
                                                   const QDateTime &now);
// Stores a new token for the user and removes every expired one; runs inside the caller's transaction.
[[nodiscard]] QString issue(Connection &db, std::int64_t userId, const QDateTime &now);
// Removes every token of the user but `keep`; runs inside the caller's transaction.
void revokeOthers(Connection &db, std::int64_t userId, const QString &keep);

} // namespace sessions

} // namespace zeq::server
