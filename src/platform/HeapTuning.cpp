#include "platform/HeapTuning.h"

#include <cstdlib> // defines __GLIBC__ on the GNU C library

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace platform {

void tuneHeap()
{
#ifdef __GLIBC__
    // Without a fixed threshold glibc raises it after the first such block is
    // freed, and later renders then stay in the heap for good (2.5 MB at
    // start-up).
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    // One heap for every thread: each of the few helper threads (the font
    // configuration read at start-up, the session bus, the version readers)
    // would otherwise keep a heap of its own, resident for good (about
    // 150 KB for the first one).
    mallopt(M_ARENA_MAX, 1);
#endif
}

} // namespace platform
