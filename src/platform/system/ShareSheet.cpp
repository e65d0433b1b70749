/*
 * Passes text items to one handler shared by all sheets, which reports through the sheet's
 * signals; without a handler, failed() follows from the event loop.
 */
#include "ShareSheet.h"

#include <QTimer>

namespace zeq::platform {

namespace {
ShareSheet::Handler &handler()
{
    static ShareSheet::Handler h;
    return h;
}
} // namespace

bool ShareSheet::available()
{
    return bool(handler());
}

void ShareSheet::share(const QStringList &items)
{
    if (handler()) {
        handler()(items, this);
        return;
    }
    QTimer::singleShot(0, this, &ShareSheet::failed);
}

void ShareSheet::setHandler(Handler h)
{
    handler() = std::move(h);
}

} // namespace zeq::platform
