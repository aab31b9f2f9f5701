#include "engine/base/runtime/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <numeric>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Runs a fixed result, optionally held at a gate until the test opens it.
class FixedWork : public Thread {
public:
    explicit FixedWork(uint32_t result, bool gated = false) : result_(result), gated_(gated) {}
    ~FixedWork() override { Wait(); }

    void Open() { open_.store(true); }
    int runs() const { return runs_.load(); }

protected:
    uint32_t Run() override {
        ++runs_;
        while (gated_ && !open_.load())
            std::this_thread::yield();
        return result_;
    }

private:
    uint32_t result_;
    bool gated_;
    std::atomic<bool> open_{false};
    std::atomic<int> runs_{0};
};

TEST(Thread, WaitGivesTheExitCodeOfTheRun) {
    for (uint32_t code : {0u, 7u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(code);
        FixedWork work(code);
        EXPECT_TRUE(work.Start());
        work.Wait();
        EXPECT_EQ(work.GetExitCode(), code);
        EXPECT_FALSE(work.IsRunning());
        EXPECT_FALSE(work.IsStopRequested());
    }
}

TEST(Thread, WaitWithoutARunningWorkReturnsAtOnce) {
    FixedWork never(7);
    never.Wait();
    EXPECT_EQ(never.GetExitCode(), 0u);

    FixedWork done(7);
    ASSERT_TRUE(done.Start());
    done.Wait();
    done.Wait();  // the work has already returned
    EXPECT_EQ(done.GetExitCode(), 7u);
}

TEST(Thread, StartWhileRunningStartsNothing) {
    FixedWork work(3, true);
    ASSERT_TRUE(work.Start());
    EXPECT_TRUE(work.IsRunning());
    EXPECT_FALSE(work.Start());
    work.Open();
    work.Wait();
    EXPECT_EQ(work.runs(), 1);
    EXPECT_EQ(work.GetExitCode(), 3u);
}

TEST(Thread, AFinishedWorkRunsAgain) {
    FixedWork work(5);
    ASSERT_TRUE(work.Start());
    while (work.IsRunning())
        std::this_thread::yield();
    EXPECT_EQ(work.GetExitCode(), 5u);
    ASSERT_TRUE(work.Start());  // without a Wait in between
    work.Wait();
    EXPECT_EQ(work.runs(), 2);
}

// Work that runs until it is asked to stop and counts its steps.
class Looper : public Thread {
public:
    ~Looper() override { Wait(); }
    std::atomic<bool> sawStopAtBegin{false};
    std::atomic<bool> began{false};

protected:
    uint32_t Run() override {
        sawStopAtBegin = IsStopRequested();
        uint32_t steps = 0;
        ++steps;
        began = true;
        while (!IsStopRequested()) {
            ++steps;
            std::this_thread::yield();
        }
        return steps > 0 ? 1 : 2;
    }
};

TEST(Thread, WaitAsksTheWorkToStopAndClearsTheRequest) {
    Looper looper;
    for (int round = 0; round < 3; ++round) {
        looper.RequestStop();  // a request left from before must not reach the next run
        looper.began = false;
        ASSERT_TRUE(looper.Start());
        // Wait for the run to have looked at the request; a loaded machine may start it late.
        while (!looper.began)
            std::this_thread::yield();
        looper.Wait();
        EXPECT_FALSE(looper.sawStopAtBegin);
        EXPECT_FALSE(looper.IsStopRequested());
        EXPECT_EQ(looper.GetExitCode(), 1u);
    }
}

// A worker whose work uses its own members: destroying it while it runs must be safe because
// its destructor waits before the members go.
class Summer : public Thread {
public:
    ~Summer() override { Wait(); }
    std::vector<uint32_t> values = std::vector<uint32_t>(4096, 1);

protected:
    uint32_t Run() override {
        uint32_t total = 0;
        while (!IsStopRequested())
            total = std::accumulate(values.begin(), values.end(), 0u);
        return total;
    }
};

TEST(Thread, DestroyingARunningWorkerWaitsBeforeItsMembersGo) {
    for (int i = 0; i < 20; ++i) {
        auto summer = std::make_unique<Summer>();
        ASSERT_TRUE(summer->Start());
        summer.reset();  // must neither hang nor touch freed memory
    }
}

class Thrower : public Thread {
public:
    ~Thrower() override { Wait(); }

protected:
    uint32_t Run() override { throw std::runtime_error("broken work"); }
};

TEST(Thread, AnExceptionEndsOnlyTheRun) {
    Thrower thrower;
    ASSERT_TRUE(thrower.Start());
    thrower.Wait();
    EXPECT_EQ(thrower.GetExitCode(), 0xFFFFFFFFu);
}

}  // namespace
