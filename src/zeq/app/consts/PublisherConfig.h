#pragma once

#include <QJsonObject>
#include <QString>

namespace zeq {

// Checks on publisher.json before anything of it is used: the file's size, and that every address key holds
// an absolute http/https address.
struct PublisherConfig {
    static constexpr qint64 MAX_BYTES = 1024 * 1024;

    // Why the file at `path` must not be read (too large); empty when it may be (a missing file is left to
    // the reader, which reports it).
    [[nodiscard]] static QString checkFile(const QString &path);
    // Why the configuration cannot be applied (a bad address key); empty when it can.
    [[nodiscard]] static QString checkAddresses(const QJsonObject &config);
    // An absolute http or https address with a host and no fragment.
    [[nodiscard]] static bool isWebAddress(const QString &text);
    // `address` followed by `query` ("a=1&b=2"): after "?", or after "&" when it already has a query.
    [[nodiscard]] static QString withQuery(const QString &address, const QString &query);
};

} // namespace zeq
