/*
 * Keeps the saved login in two stores and a copy in memory. initialize() fills the copy, login()
 * returns it without touching the stores, and saveloginData() changes stores and copy together.
 * initialize() has to run before login() can report what an earlier run saved.
 */
#include "SOData.h"

#include "LocalStore.h"
#include "User.h"
#include "store/SecureStore.h"
#include "tools/Logger.h"

namespace zeq {

namespace {
SOData::Login g_login;
}

void SOData::initialize()
{
    Logger::log("SOData", "initialize");
    auto &secure = platform::SecureStore::instance();
    secure.open();
    LocalStore plain(STORE);

    if (plain.contains(QStringLiteral("password"))) {
        const QString legacy = plain.value(QStringLiteral("password")).toString();
        bool moved = true;
        // A digest already in the encrypted store wins over the plain one. In that case, or when
        // the plain one is empty, nothing is written, moved stays true and the plain entry is
        // removed.
        if (!secure.read(SECURE_KEY) && !legacy.isEmpty())
            moved = secure.write(SECURE_KEY, legacy);
        // Never drop the only copy of the digest: it stays until the encrypted store has taken it.
        if (moved) {
            plain.remove(QStringLiteral("password"));
            plain.flush();
        } else {
            Logger::log("SOData", "could not move the saved digest to the encrypted store");
        }
    }

    g_login = Login{};
    g_login.status = plain.value(QStringLiteral("status")).toBool();
    // Without the key, mail stays nullopt, which keeps "nothing saved" apart from an empty mail.
    if (plain.contains(QStringLiteral("mail")))
        g_login.mail = plain.value(QStringLiteral("mail")).toString();
    g_login.password = secure.read(SECURE_KEY);
}

const SOData::Login &SOData::login()
{
    return g_login;
}

void SOData::saveloginData(bool status)
{
    auto &secure = platform::SecureStore::instance();
    LocalStore plain(STORE);
    plain.setValue(QStringLiteral("status"), status);
    if (status) {
        // User must already hold the new login when status is true.
        plain.setValue(QStringLiteral("mail"), User::mail);
        secure.write(SECURE_KEY, User::password);
        g_login = Login{true, User::mail, User::password};
    } else {
        plain.remove(QStringLiteral("mail"));
        secure.remove(SECURE_KEY);
        g_login = Login{};
    }
    plain.remove(QStringLiteral("password"));
    plain.flush();
}

} // namespace zeq
