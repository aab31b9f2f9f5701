#include "app/shell/frame/heap_reuse.h"

#include <malloc.h>

namespace HeapReuse {

bool KeepFreedMemoryForReuse() {
    // Either setting ends the allocator's own growing bounds: both are set.
    const bool mapped = mallopt(M_MMAP_THRESHOLD, static_cast<int>(kMappedFrom)) == 1;
    const bool kept = mallopt(M_TRIM_THRESHOLD, static_cast<int>(kKeptFree)) == 1;
    return mapped && kept;
}

}  // namespace HeapReuse
