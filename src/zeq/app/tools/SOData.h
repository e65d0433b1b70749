#pragma once

#include <QString>

#include <optional>

namespace zeq {

// The saved login: status and mail in the plain store "so", the password digest in the encrypted store.
class SOData {
public:
    struct Login {
        bool status = false;
        std::optional<QString> mail;
        std::optional<QString> password;
    };

    static inline const QString STORE = QStringLiteral("so");
    static inline const QString SECURE_KEY = QStringLiteral("so_password");

    // Opens both stores, moves a digest left in the plain store by an earlier version into the
    // encrypted one, and fills login().
    static void initialize();
    [[nodiscard]] static const Login &login();
    // true: saves status true with the mail and digest of User; false: status false, mail and digest removed.
    static void saveloginData(bool status);
};

} // namespace zeq
