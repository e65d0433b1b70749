#pragma once

namespace zeq {

// Registers the solution viewers of this build by kind: "velmor", "swf", "image" and "video".
class MediaViewers {
public:
    static void registerKinds();
};

} // namespace zeq
