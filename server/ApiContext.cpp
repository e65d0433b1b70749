/*
 * Gives handlers the user behind a request's token and the full address of a stored media path.
 */
#include "ApiContext.h"

#include "ApiError.h"
#include "PasswordHasher.h"
#include "Sessions.h"

namespace zeq::server {

std::int64_t ApiContext::authenticate() const
{
    const QString token = form.value("token");
    if (token.isEmpty())
        throw ApiError(texts::tokenMissing);
    const auto live = sessions::liveUser(db, token, now);
    if (!live)
        throw ApiError(texts::tokenInvalid);
    const std::int64_t userId = *live;
    // The id only cross-checks the token, which alone decides the user; text that is not an
    // integer is refused like a wrong id.
    if (form.has("id")) {
        const auto id = parseInteger(form.value("id"));
        if (!id || *id != userId)
            throw ApiError(texts::idMismatch);
    }
    return userId;
}

QString ApiContext::mediaUrl(const QString &relativePath) const
{
    if (relativePath.isEmpty())
        return {};
    // A full address passes unchanged, "/x.png" is put straight after the base, and "a/x.png"
    // becomes the base plus "/media/a/x.png".
    if (relativePath.startsWith(QLatin1String("http://")) ||
        relativePath.startsWith(QLatin1String("https://")))
        return relativePath;
    if (relativePath.startsWith(QLatin1Char('/')))
        return server.publicBase + relativePath;
    return server.publicBase + QStringLiteral("/media/") + relativePath;
}

} // namespace zeq::server
