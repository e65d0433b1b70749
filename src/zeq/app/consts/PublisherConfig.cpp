/*
 * Decides whether publisher.json may be read and applied, and joins query text to its addresses.
 * The two checks return a reason as text, where an empty string means accepted, so callers test
 * isEmpty(). checkAddresses() relies on isWebAddress(), whose ban on fragments lets withQuery()
 * append at the very end of an address.
 */
#include "PublisherConfig.h"

#include <QFileInfo>
#include <QUrl>

namespace zeq {

QString PublisherConfig::checkFile(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists() && info.size() > MAX_BYTES)
        return QStringLiteral("publisher.json is larger than %1 bytes (%2 bytes): not read")
            .arg(MAX_BYTES)
            .arg(info.size());
    return {};
}

bool PublisherConfig::isWebAddress(const QString &text)
{
    if (text.isEmpty() || text != text.trimmed())
        return false;
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme();
    // QUrl returns the scheme in lower case, so one written in capitals passes too.
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty() && !url.hasFragment();
}

QString PublisherConfig::checkAddresses(const QJsonObject &config)
{
    // BASE is required; the others are optional, and "none" (or a missing key) switches their feature off.
    struct Key {
        const char *name;
        bool required;
    };
    for (const Key key : {Key{"BASE", true}, Key{"BASE_INKREEL_VIDEO", false},
                          Key{"BASE_WEBVIEW_EXAM", false}, Key{"REDIRECT_SITE", false}}) {
        const QJsonValue value = config.value(QLatin1String(key.name));
        // toString() gives an empty text for a number or null, so an optional key of the wrong
        // type is not skipped here but refused below.
        if (!key.required && (value.isUndefined() || value.toString() == QLatin1String("none")))
            continue;
        if (!value.isString() || !isWebAddress(value.toString())) {
            const QString shown = value.isString()      ? value.toString().left(200)
                                  : value.isUndefined() ? QStringLiteral("missing")
                                                        : QStringLiteral("not a text");
            return QStringLiteral("publisher.json %1 is not an http or https address (%2): not applied")
                .arg(QLatin1String(key.name), shown);
        }
    }
    return {};
}

QString PublisherConfig::withQuery(const QString &address, const QString &query)
{
    // With the query "a=1", "x" and "x?" both give "x?a=1", while "x?b=2" gives "x?b=2&a=1".
    if (!address.contains(QLatin1Char('?')))
        return address + QLatin1Char('?') + query;
    if (address.endsWith(QLatin1Char('?')) || address.endsWith(QLatin1Char('&')))
        return address + query;
    return address + QLatin1Char('&') + query;
}

} // namespace zeq
