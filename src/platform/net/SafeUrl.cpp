/*
 * Decides whether an address may be used and strips addresses for the log. Both check() overloads
 * and isSafe() rest on the same refusal() rules, so they cannot disagree about a given QUrl; the
 * string overload only adds trimming and parsing.
 */
#include "SafeUrl.h"

#include <QDebug>

namespace zeq::platform {

namespace {
// Why an address is refused; empty when it passes.
QString refusal(const QUrl &url)
{
    // An empty QUrl is also invalid, so this test comes first to give it its own reason.
    if (url.isEmpty())
        return QStringLiteral("empty address");
    if (!url.isValid())
        return QStringLiteral("malformed address");
    if (url.isRelative())
        return QStringLiteral("relative address");
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return QStringLiteral("scheme not allowed");
    if (url.host().isEmpty())
        return QStringLiteral("no host");
    return {};
}
} // namespace

QUrl SafeUrl::check(const QString &address, QString *reason)
{
    // Strict parsing: a space or a stray character makes the address invalid rather than silently mended.
    return check(QUrl(address.trimmed(), QUrl::StrictMode), reason);
}

QUrl SafeUrl::check(const QUrl &url, QString *reason)
{
    const QString why = refusal(url);
    // Written on success too, which clears any text left from an earlier check.
    if (reason)
        *reason = why;
    if (why.isEmpty())
        return url;
    // The scheme comes from the refused address, so its length in the log is capped at 16
    // characters.
    const QString scheme = url.scheme().left(16);
    qInfo().noquote() << QStringLiteral("[SafeUrl] refused: %1%2")
                             .arg(why, scheme.isEmpty() ? QString() : QStringLiteral(" (scheme \"%1\")").arg(scheme));
    return {};
}

bool SafeUrl::isSafe(const QUrl &url)
{
    return refusal(url).isEmpty();
}

QString SafeUrl::forLog(const QUrl &url)
{
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
}

} // namespace zeq::platform
