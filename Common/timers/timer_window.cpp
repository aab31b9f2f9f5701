/*
 * Keeps the process's timers by id and passes ticks to their handlers. Starting and stopping go to
 * the driver when one is set, and ticks come back through Tick.
 */
#include "Common/timers/timer_window.h"

#include "Common/timers/timer.h"
#include "Common/timers/timer_event_handler.h"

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
    // Only the address is kept, so a timer must be unregistered before it is destroyed.
    timers_[id] = &timer;
    return id;
}

void TimerWindow::Unregister(uint32_t id) {
    timers_.erase(id);
}

bool TimerWindow::SetTimer(uint32_t id, uint32_t periodMilliseconds) {
    // Without a toolkit the timer counts as started: its ticks come from whoever calls Tick.
    return driver_ ? driver_(id, periodMilliseconds) : true;
}

bool TimerWindow::KillTimer(uint32_t id) {
    // Period 0 is the driver's signal to stop.
    return driver_ ? driver_(id, 0) : true;
}

void TimerWindow::Tick(uint32_t id) {
    const auto found = timers_.find(id);
    // A tick that arrives after Unregister finds no entry and is ignored.
    if (found != timers_.end()) {
        Timer& timer = *found->second;
        timer.GetHandler().OnTimer(timer);
    }
}
