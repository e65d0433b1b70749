/*
 * Turns a client's password digest into a salted PBKDF2 record and checks later digests against
 * it, and also makes access tokens and their lookup keys. Hashing and checking share one
 * derivation, so both must treat the digest's letter case, length and hash function alike.
 */
#include "PasswordHasher.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>

namespace zeq::server {

namespace {

// The count must be a multiple of 4, because the generator fills whole 32-bit words: 16 bytes take
// 4 words, while 18 would leave the last 2 uninitialized.
QByteArray randomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), count / 4);
    return bytes;
}

QByteArray derive(const QString &digest, const QByteArray &salt, int iterations)
{
    // Lower-casing makes AB12 and ab12 derive the same hash, as isPasswordDigest accepts both
    // cases.
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, digest.toLower().toUtf8(), salt,
                                              iterations, 32);
}

bool constantTimeEqual(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    // Differences are gathered over all bytes with no early exit, so the time taken does not show
    // where the first mismatch lies.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

PasswordHasher::Hash PasswordHasher::hash(const QString &digest) const
{
    Hash result;
    result.salt = randomBytes(16);
    result.iterations = m_iterations;
    result.hash = derive(digest, result.salt, m_iterations);
    return result;
}

bool PasswordHasher::verify(const QString &digest, const Hash &stored)
{
    if (stored.iterations <= 0 || stored.salt.isEmpty())
        return false;
    // The stored iteration count is used, so older records still verify after the configured count
    // changes.
    return constantTimeEqual(derive(digest, stored.salt, stored.iterations), stored.hash);
}

QString newToken()
{
    return QString::fromLatin1(randomBytes(32).toHex());
}

QString tokenKey(const QString &token)
{
    return QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

bool isPasswordDigest(const QString &text)
{
    if (text.size() != 64)
        return false;
    for (const QChar c : text) {
        const bool hex = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                         (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
                         (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
        if (!hex)
            return false;
    }
    return true;
}

} // namespace zeq::server
