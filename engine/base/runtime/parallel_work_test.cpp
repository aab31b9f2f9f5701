/*
 * Checks that each index is worked on exactly once, that the thread limit holds, and that small
 * jobs stay on the calling thread.
 */
#include "engine/base/runtime/parallel_work.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

TEST(ParallelWork, EveryIndexIsDoneOnceAndTheCallerTakesPart) {
    constexpr size_t kCount = 1000;
    std::vector<std::atomic<int>> done(kCount);
    std::mutex lock;
    std::set<std::thread::id> threads;
    Core::ForEachIndexInParallel(kCount, 8, [&](size_t index) {
        ++done[index];
        // The counters are atomic and need no lock, but the set of thread ids is shared and must
        // be guarded.
        const std::lock_guard guard(lock);
        threads.insert(std::this_thread::get_id());
    });
    for (size_t i = 0; i < kCount; ++i)
        EXPECT_EQ(done[i].load(), 1) << i;
    EXPECT_LE(threads.size(), 8u);
    // One index, or one thread at most: all on the calling thread.
    for (const auto& [count, most] : {std::pair<size_t, size_t>{1, 8}, {50, 1}}) {
        threads.clear();
        // A plain counter is enough: the smallest of cores, limit and count is 1 here, so no
        // worker starts.
        size_t calls = 0;
        Core::ForEachIndexInParallel(count, most, [&](size_t) {
            ++calls;
            threads.insert(std::this_thread::get_id());
        });
        EXPECT_EQ(calls, count);
        EXPECT_EQ(threads, (std::set<std::thread::id>{std::this_thread::get_id()}));
    }
    Core::ForEachIndexInParallel(0, 8, [](size_t) { FAIL() << "no index to do"; });
}

}  // namespace
