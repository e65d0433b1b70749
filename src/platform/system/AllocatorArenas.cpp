#include "AllocatorArenas.h"

#include <cstdlib> // defines __GLIBC__ on glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zeq::platform {

void limitAllocatorArenas()
{
#if defined(__GLIBC__)
    // Four: the UI thread's and one each for the three threads that prepare the first frame beside
    // it (skins, fonts, the QML loader). Sharing one holds both threads up on its lock: two measured
    // ~2 ms slower to the first frame; with three, the UI thread loading fonts while the loader
    // compiled the window made that compile ~2 ms longer. Memory at rest measured the same as with
    // two; a long lesson's peak 1-4 MB higher than with three.
    mallopt(M_ARENA_MAX, 4);
    // Blocks of a megabyte and more are mapped on their own and go back to the system when freed. By
    // default the threshold climbs (up to 32 MB) with every large block freed, after which a lesson's
    // buffers of a few MB each came from the arenas and stayed resident once freed.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

} // namespace zeq::platform
