/*
 * Keeps the process's timers by id and passes starts and stops to the driver and ticks to the
 * handlers. Registration and running are tracked apart, so a stopped timer keeps its id.
 */
#include "common/timers/timer_window.h"

#include "common/timers/timer.h"
#include "common/timers/timer_event_handler.h"

TimerWindow& TimerWindow::Instance() {
    static TimerWindow window;
    return window;
}

uint32_t TimerWindow::Register(void* ownerWindow, Timer& timer) {
    if (!made_) {
        made_ = true;
        ownerWindow_ = ownerWindow;
    }
    const uint32_t id = nextId_++;
    // Only a pointer is kept, so a timer must unregister before it goes.
    timers_[id] = &timer;
    return id;
}

void TimerWindow::Unregister(uint32_t id) {
    timers_.erase(id);
}

bool TimerWindow::SetTimer(uint32_t id, uint32_t periodMilliseconds) {
    running_.insert(id);
    // Without a toolkit the timer counts as started: its ticks come from whoever calls Tick.
    return driver_ ? driver_(id, periodMilliseconds) : true;
}

bool TimerWindow::KillTimer(uint32_t id) {
    running_.erase(id);
    return driver_ ? driver_(id, 0) : true;
}

void TimerWindow::DestroyWindow() {
    if (driver_) {
        for (const uint32_t id : running_)
            driver_(id, 0);
    }
    running_.clear();
    driver_ = {};
    made_ = false;
}

TimerWindow::~TimerWindow() {
    DestroyWindow();
    timers_.clear();
}

void TimerWindow::Tick(uint32_t id) {
    const auto found = timers_.find(id);
    if (found != timers_.end()) {
        Timer& timer = *found->second;
        // The handler may destroy the timer during this call, so neither the timer nor the map
        // entry is touched afterwards.
        timer.GetHandler().OnTimer(timer);
    }
}
