#pragma once

namespace zeq::platform {

// Keeps the device from dimming or sleeping while the app is in front.
// On a desktop with a session bus it asks the screen saver service for an inhibition, off the UI
// thread.
class KeepAwake {
public:
    static void setEnabled(bool awake);
    [[nodiscard]] static bool isEnabled();
};

} // namespace zeq::platform
