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

void Pump(std::chrono::milliseconds duration) {
    const auto end = Clock::now() + duration;
    GuiTest::PumpUntil([&] { return Clock::now() >= end; }, duration + 1s);
}

TEST(ToolkitTimers, PeriodsTickIndependently) {
    InstallToolkitTimerDriver();
    Recorder fast;
    Recorder slow;
    Timer fastTimer(fast, nullptr);
    Timer slowTimer(slow, nullptr);
    ASSERT_TRUE(fastTimer.Start(50));
    ASSERT_TRUE(slowTimer.Start(120));
    Pump(900ms);
    fastTimer.Start(0);
    slowTimer.Start(0);
    for (Timer* timer : fast.fired)
        EXPECT_EQ(timer, &fastTimer);
    for (Timer* timer : slow.fired)
        EXPECT_EQ(timer, &slowTimer);
    // 18 and 7 on an idle machine; a loaded one loses ticks, never adds them.
    EXPECT_GE(fast.fired.size(), 6u);
    EXPECT_LE(fast.fired.size(), 18u);
    EXPECT_GE(slow.fired.size(), 2u);
    EXPECT_LE(slow.fired.size(), 7u);
    EXPECT_GT(fast.fired.size(), slow.fired.size());
}

TEST(ToolkitTimers, ARestartTicksOneNewPeriodLater) {
    InstallToolkitTimerDriver();
    Recorder recorder;
    Timer timer(recorder, nullptr);
    ASSERT_TRUE(timer.Start(400));
    Pump(200ms);
    const Clock::time_point restart = Clock::now();
    ASSERT_TRUE(timer.Start(400));
    GuiTest::PumpUntil([&] { return !recorder.times.empty(); }, 5s);
    timer.Start(0);
    ASSERT_FALSE(recorder.times.empty());
    // Not at 400 ms from the first start (200 ms after the restart), but 400 ms after it.
    EXPECT_GE(recorder.times.front() - restart, 380ms);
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
    Pump(300ms);
    EXPECT_EQ(ending.ticks, 1);

    Recorder recorder;
    Timer timer(recorder, nullptr);
    ASSERT_TRUE(timer.Start(30));
    TimerWindow::Instance().DestroyWindow();
    Pump(300ms);
    EXPECT_TRUE(recorder.fired.empty());
    InstallToolkitTimerDriver();
}

}  // namespace
