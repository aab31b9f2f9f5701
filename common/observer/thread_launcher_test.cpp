// The launcher runs its job at most once at a time, joins, starts again when finished, and lets a
// worker go that nobody joined.
#include "common/observer/thread_launcher.h"
#include "tests/support/polling.h"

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
    auto gone = std::make_shared<std::atomic<bool>>(false);
    auto done = std::make_shared<std::atomic<bool>>(false);
    {
        // The worker runs on until the launcher has gone.
        ThreadLauncher launcher([gone, done] {
            gone->wait(false);
            *done = true;
        });
        launcher();
    }
    *gone = true;
    gone->notify_all();
    // The process goes on; the worker ends by itself.
    EXPECT_TRUE(Polling::Holds([&] { return done->load(); }, "the worker ended"));
}

}  // namespace
}  // namespace ObserverGUI
