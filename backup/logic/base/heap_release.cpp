/*
 * Returns freed heap memory through glibc's `malloc_trim`; elsewhere does nothing.
 */
#include "heap_release.h"

#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace backup {

void releaseFreedHeap() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace backup
