#pragma once

#include "Database.h"
#include "FormFields.h"
#include "PageEnds.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace zeq::server {

// What every handler shares for the life of the server.
struct ServerContext {
    QString publicBase; // "http://127.0.0.1:PORT", no trailing slash
    std::string mediaRoot;
    QString prefix;
    int hashIterations = 0;
    // The time requests see; tests set a clock of their own.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTimeUtc(); };
    // Where the lists' last pages ended, so that the next page seeks instead of walking its offset.
    std::shared_ptr<PageEnds> pageEnds = std::make_shared<PageEnds>();
};

// One API request as a handler sees it: the fields, a database connection and the server's facts.
struct ApiContext {
    const ServerContext &server;
    Connection &db;
    const FormFields &query;
    const FormFields &form;
    QDateTime now = server.clock();

    // The user on whose behalf the request comes: `token` must be a live token and, when `id` is sent,
    // `id` must be that token's user. Refuses otherwise.
    [[nodiscard]] std::int64_t authenticate() const;
    // The absolute address of a file of the media folder, from its stored relative path.
    [[nodiscard]] QString mediaUrl(const QString &relativePath) const;
};

using JsonHandler = std::function<QJsonObject(ApiContext &)>;
using OperationTable = std::map<std::string, JsonHandler>;

// Messages for refusals shared by several handlers.
namespace texts {
inline const QString tokenMissing = QStringLiteral("Oturum bilgisi eksik. Lütfen giriş yapın.");
inline const QString tokenInvalid = QStringLiteral("Oturumunuz geçersiz. Lütfen tekrar giriş yapın.");
inline const QString idMismatch = QStringLiteral("Oturum bilgileri uyuşmuyor. Lütfen tekrar giriş yapın.");
inline const QString unknownOperation = QStringLiteral("Bilinmeyen işlem.");
inline const QString malformedRequest = QStringLiteral("İstek okunamadı. Lütfen tekrar deneyin.");
inline const QString serverError = QStringLiteral("Sunucuda bir hata oluştu. Lütfen tekrar deneyin.");
inline const QString examNotFound = QStringLiteral("Sınav bulunamadı.");
} // namespace texts

} // namespace zeq::server
