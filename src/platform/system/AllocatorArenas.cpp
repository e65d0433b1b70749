#include "AllocatorArenas.h"

#include <cstdlib> // defines __GLIBC__ on glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zeq::platform {

void limitAllocatorArenas()
{
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 2);
    // Blocks of a megabyte and more are mapped on their own and go back to the system when freed. By
    // default the threshold climbs (up to 32 MB) with every large block freed, after which a lesson's
    // buffers of a few MB each came from the arenas and stayed resident once freed.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

} // namespace zeq::platform
