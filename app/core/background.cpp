/*
 * Trims glibc's free heap; with other C libraries nothing happens.
 */
#include "core/background.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace marlowen {

void returnFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace marlowen
