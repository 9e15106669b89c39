#include "engine/app/process_memory.hpp"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/diag/log.hpp"

namespace Engine {

void ReturnLargeBlocksWhenFreed() {
#if defined(__GLIBC__)
    // glibc starts at this threshold but raises it to the size of every mapped block freed,
    // up to 32 MiB, after which screen-sized pictures settle in the heap for good. A fixed
    // threshold stops the climb.
    if (mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargeBlockBytes)) != 1)
        Log::Warning("the allocator keeps its own threshold for large blocks");
#endif
}

}  // namespace Engine
