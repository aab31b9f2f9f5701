/*
 * Threads draw indexes from one shared atomic counter until it reaches the count, so a slow index
 * holds up only the thread working on it.
 */
#include "engine/base/runtime/parallel_work.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace Core {

void ForEachIndexInParallel(size_t count, size_t mostThreads,
                            const std::function<void(size_t)>& work) {
    std::atomic<size_t> next{0};
    const auto share = [&] {
        for (size_t index = next++; index < count; index = next++)
            work(index);
    };
    // hardware_concurrency may answer 0 when the number is unknown; at least one core is assumed
    // then.
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t threads = std::min({cores, mostThreads, count});
    std::vector<std::thread> workers;
    try {
        // Starts at 1 because the calling thread is one of `threads`.
        for (size_t i = 1; i < threads; ++i)
            workers.emplace_back(share);
    } catch (const std::system_error&) {
        // The threads started share the rest.
    }
    share();
    for (std::thread& worker : workers)
        worker.join();
}

}  // namespace Core
