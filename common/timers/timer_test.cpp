/*
 * Tests Timer together with the process-wide TimerWindow, with a recording driver in place of a
 * GUI toolkit. Each start and stop that reaches the driver lands in calls as an id and a period, 0
 * meaning stop, and the tests deliver ticks by calling Tick themselves. The window outlives each
 * test, so ids are compared with each other and never with fixed numbers.
 */
#include "common/timers/timer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "common/timers/timer_event_handler.h"
#include "common/timers/timer_window.h"

namespace {

// Notes the id of each tick it gets, so a test sees both how many arrived and for which timer.
struct CountingHandler : TimerEventHandler {
    void OnTimer(Timer& timer) override { fired.push_back(timer.GetId()); }
    std::vector<uint32_t> fired;
};

// Records what the toolkit is asked to do.
class RecordingDriver : public ::testing::Test {
protected:
    void SetUp() override {
        // The driver captures the fixture, so it must not stay in the window longer than the
        // fixture lives; TearDown replaces it with an empty one.
        TimerWindow::Instance().SetDriver([this](uint32_t id, uint32_t period) {
            calls.emplace_back(id, period);
            return true;
        });
    }
    void TearDown() override { TimerWindow::Instance().SetDriver({}); }

    std::vector<std::pair<uint32_t, uint32_t>> calls;
};

TEST_F(RecordingDriver, IdsAreNeverReusedAndTicksReachOnlyRegisteredTimers) {
    CountingHandler handler;
    uint32_t goneId = 0;
    {
        // The inner scope destroys the first timer, and with it the registration, before the
        // second one asks for an id.
        Timer first(handler, nullptr);
        goneId = first.GetId();
    }
    Timer second(handler, nullptr);
    EXPECT_GT(second.GetId(), goneId);
    EXPECT_FALSE(TimerWindow::Instance().IsRegistered(goneId));

    // A tick queued for a timer that has gone is ignored.
    TimerWindow::Instance().Tick(goneId);
    TimerWindow::Instance().Tick(second.GetId());
    EXPECT_EQ(handler.fired, std::vector<uint32_t>{second.GetId()});
}

TEST_F(RecordingDriver, StartRestartsAndZeroStops) {
    CountingHandler handler;
    Timer timer(handler, nullptr);
    const uint32_t id = timer.GetId();

    EXPECT_FALSE(timer.Start(0));  // nothing was running
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(timer.Start(10));
    EXPECT_TRUE(timer.IsActive());
    EXPECT_TRUE(timer.Start(20));  // kill, then set with the new period
    EXPECT_TRUE(timer.Start(0));
    EXPECT_FALSE(timer.IsActive());
    // Starting with 20 while running adds two entries, the stop {id, 0} and then {id, 20}. The
    // first Start(0) adds none, because the timer was idle.
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {
        {id, 10}, {id, 0}, {id, 20}, {id, 0}};
    EXPECT_EQ(calls, expected);
}

TEST_F(RecordingDriver, DestroyingARunningTimerStopsIt) {
    CountingHandler handler;
    uint32_t id = 0;
    {
        Timer timer(handler, nullptr);
        id = timer.GetId();
        timer.Start(10);
    }
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), std::make_pair(id, 0u));
}

TEST_F(RecordingDriver, IdsCountUpInRegistrationOrder) {
    CountingHandler handler;
    Timer first(handler, nullptr);
    Timer second(handler, nullptr);
    Timer third(handler, nullptr);
    EXPECT_EQ(second.GetId(), first.GetId() + 1);
    EXPECT_EQ(third.GetId(), first.GetId() + 2);
}

// Destroys its own timer from the tick.
struct SelfDestroyingHandler : TimerEventHandler {
    // The timer is compared before the reset, since the reference dangles afterwards. The reset
    // runs the timer's destructor inside the tick, which stops and unregisters it.
    void OnTimer(Timer& fired) override {
        EXPECT_EQ(&fired, timer.get());
        ++ticks;
        timer.reset();
    }
    std::unique_ptr<Timer> timer;
    int ticks = 0;
};

TEST_F(RecordingDriver, AHandlerMayDestroyItsOwnTimer) {
    SelfDestroyingHandler handler;
    handler.timer = std::make_unique<Timer>(handler, nullptr);
    const uint32_t id = handler.timer->GetId();
    handler.timer->Start(25);
    TimerWindow::Instance().Tick(id);
    EXPECT_EQ(handler.ticks, 1);
    EXPECT_EQ(handler.timer, nullptr);
    EXPECT_FALSE(TimerWindow::Instance().IsRegistered(id));
    EXPECT_EQ(calls.back(), std::make_pair(id, 0u));
    // A tick the toolkit had queued already finds nobody.
    TimerWindow::Instance().Tick(id);
    EXPECT_EQ(handler.ticks, 1);
}

TEST_F(RecordingDriver, DestroyingTheWindowStopsTheToolkitsTimers) {
    CountingHandler handler;
    Timer running(handler, nullptr);
    Timer stopped(handler, nullptr);
    Timer idle(handler, nullptr);
    running.Start(10);
    stopped.Start(10);
    stopped.Start(0);
    // Drops the entries of the three starts and stops above, so that only what DestroyWindow sends
    // is compared. The stopped and the idle timer are not among the running ones and get no stop.
    calls.clear();
    TimerWindow::Instance().DestroyWindow();
    EXPECT_EQ(calls, (std::vector<std::pair<uint32_t, uint32_t>>{{running.GetId(), 0}}));
    EXPECT_FALSE(TimerWindow::Instance().HasDriver());
    // Later calls reach no toolkit.
    calls.clear();
    // The timer still holds itself active, so this goes through KillTimer, which has no driver
    // left to call.
    running.Start(0);
    idle.Start(5);
    EXPECT_TRUE(calls.empty());
}

}  // namespace
