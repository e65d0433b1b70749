#include "ExternalBrowser.h"

#include <QDesktopServices>

namespace zeq::platform {

namespace {
ExternalBrowser::Handler &handler()
{
    static ExternalBrowser::Handler h;
    return h;
}
} // namespace

void ExternalBrowser::open(const QUrl &url)
{
    if (!url.isValid() || url.isEmpty())
        return;
    if (handler()) {
        handler()(url);
        return;
    }
    QDesktopServices::openUrl(url);
}

void ExternalBrowser::setHandler(Handler h)
{
    handler() = std::move(h);
}

} // namespace zeq::platform
