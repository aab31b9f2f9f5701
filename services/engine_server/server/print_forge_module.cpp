/*
 * Keeps the server process on the session bus for as long as it has work. Run connects, registers
 * the classes and the service name, signals that startup is over, stays in the event loop and then
 * undoes these steps. Lock and Unlock count the work; when the count falls to zero the loop is
 * left at once or, with delayed shutdown, after the monitor thread has seen a full idle time
 * without another release to zero.
 */
#include "services/engine_server/server/print_forge_module.h"

#include <sdbus-c++/sdbus-c++.h>

#include "common/bus/service_interfaces.h"
#include "common/sessions/session_helpers.h"
#include "common/sync/event.h"

PrintForgeModule::PrintForgeModule() = default;

PrintForgeModule::~PrintForgeModule() {
    StopMonitor();
}

void PrintForgeModule::SetTimesForTesting(std::chrono::milliseconds idle,
                                          std::chrono::milliseconds pause) {
    idle_ = idle;
    pause_ = pause;
}

int32_t PrintForgeModule::Lock() {
    ScopedLock guard(&lockGuard_);
    return ++count_;
}

int32_t PrintForgeModule::Unlock() {
    ScopedLock guard(&lockGuard_);
    const int32_t count = --count_;
    if (count == 0) {
        if (delayedShutdown_) {
            std::lock_guard<std::mutex> lock(monitorMutex_);
            // The flags change under the monitor's mutex, so the wake-up cannot slip between its
            // test and its wait.
            activity_ = true;
            monitorEvent_ = true;
            monitorWake_.notify_all();
        } else {
            PostQuit();
        }
    }
    return count;
}

void PrintForgeModule::PostQuit() {
    // Set before the connection is touched, because Run reads it and does not enter the loop when
    // the last unlock came during startup.
    quitPosted_ = true;
    if (connection_)
        connection_->leaveEventLoop();
}

void PrintForgeModule::MonitorLoop() {
    std::unique_lock<std::mutex> lock(monitorMutex_);
    while (true) {
        monitorWake_.wait(lock, [this] { return monitorEvent_ || monitorStop_; });
        if (monitorStop_)
            return;
        monitorEvent_ = false;
        // Each lock released within the idle time starts it anew.
        while (true) {
            // With an idle time of 5 seconds, a release to zero at second 0 and another at second
            // 3 end the wait at second 8.
            activity_ = false;
            const bool woken = monitorWake_.wait_for(
                lock, idle_, [this] { return monitorEvent_ || monitorStop_; });
            if (monitorStop_)
                return;
            if (!woken)
                break;
            monitorEvent_ = false;
        }
        // A count above zero means new work began during the idle time. The outer loop then waits
        // again, and the release of that work wakes it.
        if (!activity_ && count_.load() == 0) {
            PostQuit();
            return;
        }
    }
}

void PrintForgeModule::StopMonitor() {
    {
        std::lock_guard<std::mutex> lock(monitorMutex_);
        monitorStop_ = true;
        monitorWake_.notify_all();
    }
    // The test allows a second call, as happens when the destructor follows PostMessageLoop.
    if (monitor_.joinable())
        monitor_.join();
}

PrintForgeModule::HResult PrintForgeModule::PreMessageLoop(ClassRegistrar& classes) {
    HResult result = kOk;
    try {
        classes.Register(*connection_);
        connection_->requestName(Common::Bus::PrintForge::kService);
    } catch (const sdbus::Error&) {
        result = kFail;
    }
    if (result == kOk && delayedShutdown_) {
        try {
            monitor_ = std::thread(&PrintForgeModule::MonitorLoop, this);
        } catch (const std::system_error&) {
            result = kFail;
        }
    } else if (result != kOk) {
        // No monitor runs in this case, so clearing the flag lets the last Unlock leave the loop
        // directly.
        delayedShutdown_ = false;
    }
    // Raised whatever the registration answered, and only after it, so that a waiter that
    // sees the signal finds the class.
    startupSignal_ = std::make_unique<Event>(SecurityHelper::HelperProcessEventName());
    startupSignal_->Set();
    return result;
}

PrintForgeModule::HResult PrintForgeModule::PostMessageLoop(ClassRegistrar& classes) {
    startupSignal_.reset();
    HResult result = kOk;
    try {
        // The name goes before the classes, so callers stop finding the service by name before its
        // objects vanish.
        connection_->releaseName(Common::Bus::PrintForge::kService);
    } catch (const sdbus::Error&) {
        result = kFail;
    }
    classes.Revoke();
    StopMonitor();
    if (delayedShutdown_)
        std::this_thread::sleep_for(pause_);
    return result;
}

PrintForgeModule::HResult PrintForgeModule::Run(ClassRegistrar& classes) {
    try {
        connection_ = sdbus::createSessionBusConnection();
    } catch (const sdbus::Error&) {
        return kNoBus;
    }
    HResult result = PreMessageLoop(classes);
    if (result == kOk) {
        try {
            if (!quitPosted_)
                connection_->enterEventLoop();
        } catch (const sdbus::Error&) {
            // The bus went away: nobody can reach the server any more, which ends as after
            // its last lock.
        }
    }
    if (result >= 0)
        result = PostMessageLoop(classes);
    else
        classes.Revoke();
    // The classes were registered on this connection, so it is dropped only after both branches
    // have revoked them.
    connection_.reset();
    return result;
}
