#pragma once

namespace zeq::platform {

// How long this process has existed: from the kernel's record of its start (the fork, before the
// dynamic loader mapped a single library), not from when main or the GUI application came.
// Plain POSIX, no Qt: record() is the first statement of main.
class ProcessStart {
public:
    // Takes the start time. Call it first thing in main, on the main thread, before anything can
    // sleep; later calls keep the first reading.
    static void record();
    // Milliseconds from the start to now (recorded now when record() was not called: then only to
    // within a clock tick).
    [[nodiscard]] static double elapsedMs();
};

} // namespace zeq::platform
