#include "services/engine_server/server/job_threads.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

namespace {

TEST(JobThreads, JobsRunAtTheSameTimeAndEachSeesItsOwnData) {
    JobThreads threads;
    std::mutex mutex;
    std::condition_variable changed;
    int arrived = 0;
    std::atomic<int> sum{0};
    // Each job waits until both have started: they can only finish when they run together.
    for (int value : {1, 10}) {
        threads.Add([&, value] {
            std::unique_lock<std::mutex> lock(mutex);
            ++arrived;
            changed.notify_all();
            ASSERT_TRUE(
                changed.wait_for(lock, std::chrono::seconds(10), [&] { return arrived == 2; }));
            sum += value;
        });
    }
    threads.JoinAll();
    EXPECT_EQ(sum.load(), 11);
}

TEST(JobThreads, EndedThreadsAreDroppedWhenTheNextIsAdded) {
    JobThreads threads;
    std::atomic<int> done{0};
    for (int i = 0; i < 5; ++i)
        threads.Add([&] { ++done; });
    threads.JoinAll();
    EXPECT_EQ(done.load(), 5);
    std::atomic<bool> release{false};
    threads.Add([&] { release.wait(false); });
    // The five that ended are gone; the running one stays.
    EXPECT_EQ(threads.Count(), 1u);
    release = true;
    release.notify_all();
    threads.JoinAll();
}

}  // namespace
