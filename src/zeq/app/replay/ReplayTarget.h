#pragma once

#include "DrawCommand.h"

namespace zeq {

// What the lesson playback drives: a canvas that executes commands, clears itself and runs one animation.
class ReplayTarget {
public:
    virtual ~ReplayTarget() = default;
    virtual void newProcess(DrawCommand &command, bool immediate = false,
                            DrawCommand *addTarget = nullptr) = 0;
    virtual void clearAllShapes() = 0;
    // Moves the running animation on by a display frame of `seconds`.
    virtual void advanceAnimation(double seconds) = 0;
};

} // namespace zeq
