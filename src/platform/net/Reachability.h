#pragma once

#include <optional>

namespace zeq::platform {

// Whether the device reports an active network connection right now. Uses the platform's
// network information backend where one loads; without one the device counts as online.
// ZEQ_NETWORK=offline (or online) and setForced() override it.
class Reachability {
public:
    [[nodiscard]] static bool online();
    // Test hook: std::nullopt goes back to the probe.
    static void setForced(std::optional<bool> online);
};

} // namespace zeq::platform
