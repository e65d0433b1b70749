#pragma once

#include "tools/StaticEventSource.h"

#include <functional>

namespace zeq {

// The bridge to the native web view of the corporate web exams. Where the platform has no web view
// built in yet, initialisation reports ready at once, so the app starts without one.
class ZEQWebview : public StaticEventSource<ZEQWebview> {
public:
    static void initizlizeWebView(const std::function<void()> &ready);
    // Raises one of the bridge's signals ("BACK", "RECEIVED_MESSAGE_FROM_JS", ...).
    static void dispatchEvent(const QString &type, const QVariant &data = {})
    {
        dispatcher().dispatchEvent(type, data);
    }
    [[nodiscard]] static bool hasListener(const QString &type, const QObject *owner)
    {
        return dispatcher().hasListener(type, owner);
    }
};

} // namespace zeq
