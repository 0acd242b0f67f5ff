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
    // The main thread's heap and one that the helper threads (the font
    // configuration read at start-up, the session bus, the version readers)
    // share: each further heap would stay resident for good (about 150 KB),
    // and with a single heap the font configuration's thousands of small
    // blocks wait on the lock the main thread holds while it connects to the
    // display (a millisecond of start-up).
    mallopt(M_ARENA_MAX, 2);
#endif
}

} // namespace platform
