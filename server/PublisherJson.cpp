/*
 * Builds the app's configuration as indented JSON, deriving its service addresses from one public
 * base and passing the prefix through unchanged.
 */
#include "PublisherJson.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace zeq::server {

QByteArray publisherJson(const QString &publicBase, const QString &prefix)
{
    // The base must come without a trailing slash, since each path adds its own. QJsonObject keeps
    // its keys sorted, so the order written here is not the order in the output.
    const QJsonObject config{
        {QStringLiteral("BASE"), publicBase + QStringLiteral("/api.php")},
        {QStringLiteral("COLOR"), QStringLiteral("0x325E81")},
        {QStringLiteral("PUBLISHER"), QStringLiteral("Demo Yayınları")},
        {QStringLiteral("APP"), QStringLiteral("com.demoyayinlari.sinav")},
        {QStringLiteral("PREFIX"), prefix},
        {QStringLiteral("VERSION"), QStringLiteral("1.0.0")},
        {QStringLiteral("INKREEL_APP_BUNDLE"), QStringLiteral("com.demoyayinlari.cozum")},
        {QStringLiteral("BASE_INKREEL_VIDEO"), publicBase + QStringLiteral("/inkreel.php")},
        {QStringLiteral("BASE_WEBVIEW_EXAM"), publicBase + QStringLiteral("/webexam.php")},
        {QStringLiteral("REDIRECT_SITE"), publicBase},
    };
    return QJsonDocument(config).toJson(QJsonDocument::Indented);
}

} // namespace zeq::server
