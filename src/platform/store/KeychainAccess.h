#pragma once

#include <QString>

namespace zeq::platform {

// The system keychain as the secure store uses it. QtKeychain (and the D-Bus client under it) is a
// feature plugin of its own, "keychain", loaded with the store's first keychain access: a launch whose
// store is the file (an overridden data folder, a forced file backend) never maps it.
class KeychainAccess {
public:
    static constexpr const char *PLUGIN = "keychain";
    enum class Read { Found, NotFound, NoKeychain };

    virtual ~KeychainAccess();
    // Waits for the answer (at most a few seconds: a keychain waiting for a prompt must not hang the
    // app); value gets the secret when Found.
    [[nodiscard]] virtual Read read(const QString &service, const QString &key, QString *value) = 0;
    // Both go out asynchronously.
    virtual void write(const QString &service, const QString &key, const QString &value) = 0;
    virtual void remove(const QString &service, const QString &key) = 0;
};

} // namespace zeq::platform
