#pragma once

#include "StaticEventSource.h"

namespace zeq {

// App activation as the app-wide "SYSTEM_STATUS" signal; keeps the device awake while in front.
class NativeEvents : public StaticEventSource<NativeEvents> {
public:
    static inline const QString SYSTEM_STATUS = QStringLiteral("SYSTEM_STATUS");

    static void initialize();

private:
    static void onActivate();
    static void onDeactivate();
};

} // namespace zeq
