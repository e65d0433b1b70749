#pragma once

namespace zeq::platform {

// The platform's permission service. The app asks for no runtime permission (network access is granted
// at install time on phones), so initialising only records that the service is ready.
class Permissions {
public:
    static void initialize();
    [[nodiscard]] static bool isInitialized();
};

} // namespace zeq::platform
