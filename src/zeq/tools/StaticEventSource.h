#pragma once

#include "EventDispatcher.h"

namespace zeq {

// Base of the app-wide services that are classes with only static members: one dispatcher per
// service and the usual subscription functions.
template <typename Service> class StaticEventSource {
public:
    static int addEventListener(const QString &type, EventDispatcher::Listener listener,
                                const QObject *owner = nullptr)
    {
        return dispatcher().addEventListener(type, std::move(listener), owner);
    }
    static void removeEventListener(const QString &type, int id)
    {
        dispatcher().removeEventListener(type, id);
    }
    static void removeEventListener(const QString &type, const QObject *owner)
    {
        dispatcher().removeEventListener(type, owner);
    }
    [[nodiscard]] static bool hasEventListener(const QString &type)
    {
        return dispatcher().hasEventListener(type);
    }

protected:
    static EventDispatcher &dispatcher()
    {
        static EventDispatcher d;
        return d;
    }
    // A fresh dispatcher, as the service's initialize creates it.
    static void resetDispatcher() { dispatcher().removeAllListeners(); }
};

} // namespace zeq
