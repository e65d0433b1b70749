#pragma once

namespace zeq::platform {

// Caps the C allocator's arenas at four, where the allocator has them (glibc). Each thread that
// allocates gets an arena of its own otherwise, and memory freed in it stays with the process: the
// replay canvas's bakes on worker threads left hundreds of MB resident after a long lesson. Blocks of
// 1 MB and more are given back to the system as soon as they are freed. Call it first in main, before
// any thread exists.
void limitAllocatorArenas();

} // namespace zeq::platform
