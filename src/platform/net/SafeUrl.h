#pragma once

#include <QString>
#include <QUrl>

namespace zeq::platform {

// The one gate for addresses that come from a server before anything opens or downloads them:
// absolute http or https with a host, nothing else.
class SafeUrl {
public:
    // The parsed address when it passes; an empty QUrl otherwise, with a log line that names the
    // reason and the scheme only (never the address, which may carry a token). `reason` receives
    // the reason when given.
    [[nodiscard]] static QUrl check(const QString &address, QString *reason = nullptr);
    [[nodiscard]] static QUrl check(const QUrl &url, QString *reason = nullptr);
    // True when the address would pass check(), without a log line.
    [[nodiscard]] static bool isSafe(const QUrl &url);
    // The address as it may be logged: scheme, host, port and path, without user, query or fragment.
    [[nodiscard]] static QString forLog(const QUrl &url);
};

} // namespace zeq::platform
