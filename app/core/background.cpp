#include "core/background.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace marlowen {

void keepLargeBlocksOutOfTheArenas()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

void returnFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace marlowen
