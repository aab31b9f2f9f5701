#pragma once

#include <cstddef>
#include <functional>

namespace Core {

// Runs `work` once for every index below `count`, handing the indexes out one at a time to up
// to `mostThreads` threads, never more than the machine's cores or the count. The calling
// thread takes part and returns when every index is done; threads that cannot be started leave
// their share to the others. `work` must not throw.
void ForEachIndexInParallel(size_t count, size_t mostThreads,
                            const std::function<void(size_t)>& work);

}  // namespace Core
