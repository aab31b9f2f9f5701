// The launcher runs its job at most once at a time, joins, starts again when finished, and lets a
// worker go that nobody joined.
#include "common/observer/thread_launcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace ObserverGUI {
namespace {

TEST(ThreadLauncher, OneWorkerAtATime) {
    std::mutex mutex;
    std::condition_variable released;
    bool go = false;
    std::atomic<int> runs{0};
    ThreadLauncher launcher([&] {
        ++runs;
        std::unique_lock lock(mutex);
        released.wait(lock, [&] { return go; });
    });
    launcher();
    launcher();
    {
        std::lock_guard lock(mutex);
        go = true;
    }
    released.notify_all();
    launcher.Join();
    EXPECT_EQ(runs, 1);
    // Finished and joined: a new call starts a new run.
    launcher();
    launcher.Join();
    EXPECT_EQ(runs, 2);
}

TEST(ThreadLauncher, JoinWithoutARunReturns) {
    ThreadLauncher launcher([] {});
    launcher.Join();
    EXPECT_FALSE(launcher.IsRunning());
}

TEST(ThreadLauncher, AFinishedWorkerIsReplaced) {
    std::atomic<int> runs{0};
    ThreadLauncher launcher([&] { ++runs; });
    launcher();
    while (launcher.IsRunning()) {
        std::this_thread::yield();
    }
    launcher();
    launcher.Join();
    EXPECT_EQ(runs, 2);
}

TEST(ThreadLauncher, AnUnjoinedWorkerIsLetGo) {
    auto done = std::make_shared<std::atomic<bool>>(false);
    {
        ThreadLauncher launcher([done] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            *done = true;
        });
        launcher();
    }
    // The process goes on; the worker ends by itself.
    while (!*done) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    SUCCEED();
}

}  // namespace
}  // namespace ObserverGUI
