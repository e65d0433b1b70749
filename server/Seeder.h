#pragma once

#include "Database.h"
#include "LessonPackage.h"
#include "PasswordHasher.h"

#include <QDateTime>
#include <QString>

#include <filesystem>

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

// Fills an empty database with the demo content: accounts, exams in every state, questions, past attempts,
// results, score systems, lesson sources and contents, and the settings.
void seedDatabase(Connection &db, const PasswordHasher &hasher, const QDateTime &now);

// Writes every media file the seeded rows point at, leaving files that exist alone.
void ensureMedia(const std::filesystem::path &mediaRoot, CryptKey key);

// The lesson key positions kept in the settings.
[[nodiscard]] CryptKey storedCryptKey(Connection &db);
[[nodiscard]] QString setting(Connection &db, const char *key, const QString &fallback = QString());
void putSetting(Connection &db, const char *key, const QString &value);

} // namespace zeq::server
