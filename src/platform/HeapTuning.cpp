#include "platform/HeapTuning.h"

#include <cstdlib> // defines __GLIBC__ on the GNU C library

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace platform {

void returnLargeBlocksToSystem()
{
#ifdef __GLIBC__
    // Without a fixed threshold glibc raises it after the first such block is
    // freed, and later renders then stay in the heap for good (2.5 MB at
    // start-up).
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

} // namespace platform
