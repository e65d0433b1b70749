#pragma once

#include "StaticEventSource.h"

namespace zeq::platform {
class NativeStage;
}

namespace zeq {

// Device orientation as app-wide signals ("orientationChanging", "orientationChange"), and the way
// back to the default orientation for screens that allowed rotation.
class ZEQStageOrientation : public StaticEventSource<ZEQStageOrientation> {
public:
    static inline const QString ORIENTATION_CHANGING = QStringLiteral("orientationChanging");
    static inline const QString ORIENTATION_CHANGE = QStringLiteral("orientationChange");

    static void initialize();
    static void setOrientationToDefault();
    [[nodiscard]] static platform::NativeStage &stage();

private:
    static void relay(const QString &type) { dispatcher().dispatchEvent(type); }
};

} // namespace zeq
