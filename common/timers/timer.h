#pragma once

#include <cstdint>

class TimerEventHandler;

// A periodic callback of one handler, registered with the process's timers window, which
// delivers the ticks on the GUI thread. Idle until started; GUI thread only.
class Timer {
public:
    // The owner window is the one the timers window is made under; it may be null.
    Timer(TimerEventHandler& handler, void* ownerWindow);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // Restarts the timer with the period; 0 only stops it. The answer of the timers window's
    // start, or for 0 whether a running timer was stopped.
    bool Start(uint32_t periodMilliseconds);

    bool IsActive() const noexcept { return active_; }
    uint32_t GetId() const noexcept { return id_; }
    TimerEventHandler& GetHandler() const noexcept { return handler_; }

private:
    TimerEventHandler& handler_;
    bool active_ = false;
    uint32_t id_ = 0;
};
