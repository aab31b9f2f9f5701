// The process's timers ticking through the toolkit on a real display: periods of their own,
// a restart, a handler that ends its own timer, and the stop with the timers window.
#include "app/view/document_views/timer_driver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "app/shell/gui_test_support/gui_driver.h"
#include "common/timers/timer.h"
#include "common/timers/timer_event_handler.h"
#include "common/timers/timer_window.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct Recorder : TimerEventHandler {
    void OnTimer(Timer& timer) override {
        fired.push_back(&timer);
        times.push_back(Clock::now());
    }
    std::vector<Timer*> fired;
    std::vector<Clock::time_point> times;
};

// Pumps for the time, checking throughout that the probe gives the answer.
template <class Probe, class Expected>
::testing::AssertionResult StaysWhilePumping(Probe&& probe, const Expected& expected,
                                             std::chrono::milliseconds time) {
    return Polling::Stays(std::forward<Probe>(probe), expected, time, [] { GuiTest::PumpStep(); });
}

TEST(ToolkitTimers, PeriodsTickIndependently) {
    InstallToolkitTimerDriver();
    Recorder fast;
    Recorder slow;
    Timer fastTimer(fast, nullptr);
    Timer slowTimer(slow, nullptr);
    const Clock::time_point started = Clock::now();
    ASSERT_TRUE(fastTimer.Start(50));
    ASSERT_TRUE(slowTimer.Start(120));
    EXPECT_TRUE(GuiTest::PumpUntil([&] { return slow.fired.size() >= 3; }));
    fastTimer.Start(0);
    slowTimer.Start(0);
    const auto ran = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
    for (Timer* timer : fast.fired)
        EXPECT_EQ(timer, &fastTimer);
    for (Timer* timer : slow.fired)
        EXPECT_EQ(timer, &slowTimer);
    // A loaded machine loses ticks, never adds them.
    EXPECT_LE(fast.fired.size(), static_cast<size_t>(ran.count() / 50)) << ran.count() << " ms";
    EXPECT_LE(slow.fired.size(), static_cast<size_t>(ran.count() / 120)) << ran.count() << " ms";
    EXPECT_GT(fast.fired.size(), slow.fired.size());
}

TEST(ToolkitTimers, ARestartTicksOneNewPeriodLater) {
    InstallToolkitTimerDriver();
    Recorder recorder;
    Timer timer(recorder, nullptr);
    // A period long enough that the restart a fifth of the way through comes before the first
    // tick on a loaded machine.
    constexpr auto kPeriod = 1500ms;
    const Clock::time_point start = Clock::now();
    ASSERT_TRUE(timer.Start(kPeriod.count()));
    GuiTest::PumpUntil([&] { return Clock::now() - start >= kPeriod / 5; });
    const Clock::time_point restart = Clock::now();
    ASSERT_TRUE(recorder.times.empty());
    ASSERT_TRUE(timer.Start(kPeriod.count()));
    GuiTest::PumpUntil([&] { return !recorder.times.empty(); }, 10s);
    timer.Start(0);
    ASSERT_FALSE(recorder.times.empty());
    // Not a period from the first start, but a period after the restart.
    EXPECT_GE(recorder.times.front() - restart, kPeriod - 20ms);
}

struct SelfEnding : TimerEventHandler {
    void OnTimer(Timer&) override {
        ++ticks;
        timer.reset();
    }
    std::unique_ptr<Timer> timer;
    int ticks = 0;
};

TEST(ToolkitTimers, AHandlerEndsItsOwnTimerAndTheWindowStopsTheRest) {
    InstallToolkitTimerDriver();
    SelfEnding ending;
    ending.timer = std::make_unique<Timer>(ending, nullptr);
    ASSERT_TRUE(ending.timer->Start(30));
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return ending.ticks > 0; }));
    // No tick in the periods after.
    EXPECT_TRUE(StaysWhilePumping([&] { return ending.ticks; }, 1, 300ms));

    Recorder recorder;
    Timer timer(recorder, nullptr);
    ASSERT_TRUE(timer.Start(30));
    TimerWindow::Instance().DestroyWindow();
    EXPECT_TRUE(StaysWhilePumping([&] { return recorder.fired.size(); }, 0u, 300ms));
    InstallToolkitTimerDriver();
}

}  // namespace
