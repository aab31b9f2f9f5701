#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

// Ends scripts that run too long. The GUI thread arms it before a script runs and disarms it
// after; when the armed time passes, a thread of its own calls the expiry function (which asks
// the script engine to interrupt the script). Arming again while armed keeps the first deadline,
// so a script run from inside another shares its limit. A pause (a modal dialog the script is
// waiting on) stops the clock and gives back the time it took.
class ScriptWatchdog {
public:
    // The expiry function runs on the watchdog's thread.
    explicit ScriptWatchdog(std::function<void()> expired);
    ~ScriptWatchdog();
    ScriptWatchdog(const ScriptWatchdog&) = delete;
    ScriptWatchdog& operator=(const ScriptWatchdog&) = delete;

    // Starts the clock (the thread is started on first use); nests.
    void Arm(std::chrono::milliseconds limit);
    void Disarm();
    // Whether the running script's time has passed (the expiry function was called for it).
    bool HasExpired() const;

    void Pause();
    void Resume();

    class PauseScope {
    public:
        explicit PauseScope(ScriptWatchdog& watchdog) : watchdog_(watchdog) { watchdog_.Pause(); }
        ~PauseScope() { watchdog_.Resume(); }
        PauseScope(const PauseScope&) = delete;
        PauseScope& operator=(const PauseScope&) = delete;

    private:
        ScriptWatchdog& watchdog_;
    };

private:
    void Run();

    using Clock = std::chrono::steady_clock;
    std::function<void()> expired_;
    mutable std::mutex lock_;
    std::condition_variable wake_;
    std::thread thread_;
    bool stop_ = false;
    int32_t depth_ = 0;
    int32_t pauses_ = 0;
    bool expiredNow_ = false;
    Clock::time_point deadline_{};
    Clock::time_point pausedAt_{};
};
