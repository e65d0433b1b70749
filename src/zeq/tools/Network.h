#pragma once

namespace zeq {

// The connectivity probe read before every user-initiated request.
class Network {
public:
    // True when the device reports an active network connection at the moment of the call.
    [[nodiscard]] static bool status();
};

} // namespace zeq
