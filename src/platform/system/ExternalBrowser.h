#pragma once

#include <QUrl>

#include <functional>

namespace zeq::platform {

// Opens an address in the device's external browser; the app does not wait for it.
class ExternalBrowser {
public:
    using Handler = std::function<void(const QUrl &)>;
    // Only absolute http/https addresses open (SafeUrl); anything else is refused with a log line and
    // false, so a caller can take its error path.
    static bool open(const QUrl &url);
    // Test hook: addresses go to the handler instead of the browser; an empty handler restores it.
    static void setHandler(Handler handler);
};

} // namespace zeq::platform
