#include "ExternalBrowser.h"

#include "net/SafeUrl.h"

#include <QDesktopServices>

namespace zeq::platform {

namespace {
ExternalBrowser::Handler &handler()
{
    static ExternalBrowser::Handler h;
    return h;
}
} // namespace

bool ExternalBrowser::open(const QUrl &url)
{
    // Checked before the test hook too, so tests see what a device would open.
    const QUrl safe = SafeUrl::check(url);
    if (safe.isEmpty())
        return false;
    if (handler()) {
        handler()(safe);
        return true;
    }
    return QDesktopServices::openUrl(safe);
}

void ExternalBrowser::setHandler(Handler h)
{
    handler() = std::move(h);
}

} // namespace zeq::platform
