/*
 * Ties a handler to one id of the timers window for the timer's lifetime and starts, restarts or
 * stops the ticks of that id.
 */
#include "common/timers/timer.h"

#include "common/timers/timer_event_handler.h"
#include "common/timers/timer_window.h"

Timer::Timer(TimerEventHandler& handler, void* ownerWindow) : handler_(handler) {
    id_ = TimerWindow::Instance().Register(ownerWindow, *this);
}

Timer::~Timer() {
    // The ticks are stopped while the id is still registered.
    if (active_) {
        TimerWindow::Instance().KillTimer(id_);
    }
    TimerWindow::Instance().Unregister(id_);
}

bool Timer::Start(uint32_t periodMilliseconds) {
    bool killed = false;
    if (active_) {
        killed = TimerWindow::Instance().KillTimer(id_);
    }
    if (periodMilliseconds != 0) {
        active_ = true;
        return TimerWindow::Instance().SetTimer(id_, periodMilliseconds);
    }
    active_ = false;
    return killed;
}
