/*
 * Hashes exactly what was typed, untrimmed; even empty input yields 64 characters.
 */
#include "PasswordDigest.h"

#include <QCryptographicHash>

namespace zeq {

QString passwordDigest(const QString &typed)
{
    return QString::fromLatin1(QCryptographicHash::hash(typed.toUtf8(), QCryptographicHash::Sha256).toHex());
}

} // namespace zeq
