#pragma once

#include <QByteArray>
#include <QString>

namespace zeq::server {

// Salted slow hash (PBKDF2-HMAC-SHA256) of the client's password digest; the digest itself is never stored.
class PasswordHasher {
public:
    // What is stored per account.
    struct Hash {
        QByteArray salt;
        QByteArray hash;
        int iterations = 0;
    };

    explicit PasswordHasher(int iterations) : m_iterations(iterations) {}

    [[nodiscard]] Hash hash(const QString &digest) const;
    [[nodiscard]] static bool verify(const QString &digest, const Hash &stored);

private:
    int m_iterations;
};

// A fresh access token: 32 bytes from the system's CSPRNG, as lower-case hex.
[[nodiscard]] QString newToken();
// The form in which a token is stored and looked up, so that the database holds no usable token.
[[nodiscard]] QString tokenKey(const QString &token);
// True for 64 hex characters, the only password form the app sends.
[[nodiscard]] bool isPasswordDigest(const QString &text);

} // namespace zeq::server
