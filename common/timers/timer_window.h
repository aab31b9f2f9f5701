#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>

class Timer;

// The one place of the process that runs timers: it hands out their ids (from 1, never reused)
// and, for each tick the GUI toolkit delivers, calls the handler of the timer of that id. The
// toolkit side is a driver that starts and stops the periodic ticks; without one (programs and
// tests without a GUI) timers are registered and started but never tick by themselves.
class TimerWindow {
public:
    // Starts (a period) or stops (0) the ticks of a timer id; answers whether that worked.
    using Driver = std::function<bool(uint32_t id, uint32_t periodMilliseconds)>;

    static TimerWindow& Instance();

    // The owner window of the first registration is where the driver makes its window.
    uint32_t Register(void* ownerWindow, Timer& timer);
    void Unregister(uint32_t id);
    bool SetTimer(uint32_t id, uint32_t periodMilliseconds);
    bool KillTimer(uint32_t id);

    // One tick of the id: the handler of a registered timer is called; an id no longer
    // registered (a tick queued before its timer went) is ignored.
    void Tick(uint32_t id);

    // Stops the toolkit's ticks of every running timer and lets the driver go: the window is
    // gone, and later starts tick no more. What the destruction at process exit does too.
    void DestroyWindow();

    void SetDriver(Driver driver) { driver_ = std::move(driver); }
    bool HasDriver() const noexcept { return static_cast<bool>(driver_); }
    void* GetOwnerWindow() const noexcept { return ownerWindow_; }
    bool IsRegistered(uint32_t id) const { return timers_.count(id) != 0; }

    TimerWindow(const TimerWindow&) = delete;
    TimerWindow& operator=(const TimerWindow&) = delete;

private:
    TimerWindow() = default;
    ~TimerWindow();

    std::map<uint32_t, Timer*> timers_;
    std::set<uint32_t> running_;
    void* ownerWindow_ = nullptr;
    bool made_ = false;
    uint32_t nextId_ = 1;
    Driver driver_;
};
