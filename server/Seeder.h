#pragma once

#include "Database.h"
#include "LessonPackage.h"
#include "PasswordHasher.h"

#include <QDateTime>
#include <QString>

#include <filesystem>
#include <functional>

namespace zeq::server {

// One seeded demo account that the README lists, with the password typed in the app.
struct DemoAccount {
    QString mail;
    QString password;
    QString name;
    QString phone;
};

// The demo accounts that can log in.
[[nodiscard]] const std::vector<DemoAccount> &demoAccounts();

// SHA-256 hex digest of a typed password, as the app sends it.
[[nodiscard]] QString passwordDigest(const QString &typed);

// Called after each step of the seed with the step's name; a test stops the seed there by throwing.
using SeedProbe = std::function<void(const char *step)>;

// Fills an empty database with the demo content: accounts, exams in every state, questions, past attempts,
// results, score systems, lesson sources and contents, and the settings; `seeded_at` is written last. Runs
// inside the caller's transaction.
void seedDatabase(Connection &db, const PasswordHasher &hasher, const QDateTime &now,
                  const SeedProbe &probe = {});
// True when the seed ran to its end: the schema alone (left by an interrupted first start) is not enough.
[[nodiscard]] bool isSeeded(Connection &db);

// Writes every media file the seeded rows point at, leaving files that exist alone.
void ensureMedia(const std::filesystem::path &mediaRoot, CryptKey key);

// The lesson key positions kept in the settings.
[[nodiscard]] CryptKey storedCryptKey(Connection &db);
[[nodiscard]] QString setting(Connection &db, const char *key, const QString &fallback = QString());
void putSetting(Connection &db, const char *key, const QString &value);
// An exam's answer options as stored: the first `count` letters from A, as a compact JSON array.
[[nodiscard]] QString optionLetters(int count);

} // namespace zeq::server
