/*
 * Keeps one deadline under a mutex and lets a lazily started thread sleep until it passes. Arm and
 * Resume notify that thread because they move the deadline; Disarm and Pause need not, since Run
 * checks the state again after a timeout.
 */
#include "app/scripting/runtime/script_watchdog.h"

#include <utility>

ScriptWatchdog::ScriptWatchdog(std::function<void()> expired) : expired_(std::move(expired)) {}

ScriptWatchdog::~ScriptWatchdog() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void ScriptWatchdog::Arm(std::chrono::milliseconds limit) {
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (depth_++ > 0)
            return;
        expiredNow_ = false;
        pauses_ = 0;
        deadline_ = Clock::now() + limit;
        // The new thread blocks on the lock in Run until this scope ends, so it sees the finished
        // deadline.
        if (!thread_.joinable())
            thread_ = std::thread([this] { Run(); });
    }
    wake_.notify_all();
}

void ScriptWatchdog::Disarm() {
    std::lock_guard<std::mutex> hold(lock_);
    if (depth_ > 0 && --depth_ == 0)
        expiredNow_ = false;
}

bool ScriptWatchdog::HasExpired() const {
    std::lock_guard<std::mutex> hold(lock_);
    return expiredNow_;
}

void ScriptWatchdog::Pause() {
    std::lock_guard<std::mutex> hold(lock_);
    if (pauses_++ == 0)
        pausedAt_ = Clock::now();
}

void ScriptWatchdog::Resume() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (pauses_ == 0 || --pauses_ > 0)
            return;
        // With a 10 s limit and a pause from 4 s to 9 s, the deadline moves to 15 s and 6 s
        // remain.
        deadline_ += Clock::now() - pausedAt_;
    }
    wake_.notify_all();
}

void ScriptWatchdog::Run() {
    std::unique_lock<std::mutex> hold(lock_);
    while (!stop_) {
        if (depth_ == 0 || pauses_ > 0 || expiredNow_) {
            wake_.wait(hold);
            continue;
        }
        const Clock::time_point deadline = deadline_;
        if (wake_.wait_until(hold, deadline) == std::cv_status::timeout && !stop_ && depth_ > 0 &&
            pauses_ == 0 && !expiredNow_ && deadline_ == deadline) {
            expiredNow_ = true;
            // Unlocked so that the callback may call HasExpired, which takes the same
            // non-recursive mutex.
            hold.unlock();
            expired_();
            hold.lock();
        }
    }
}
