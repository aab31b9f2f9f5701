#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "common/sync/sync_object.h"
#include "services/engine_server/server/class_registrar.h"
#include "services/engine_server/server/module_lock.h"

class Event;

namespace sdbus {
class IConnection;
}

// The engine server's module on the session bus: it owns the server's name while it runs,
// counts the locks that keep it alive and ends the message loop a fixed time after the last one
// is released. Around the loop it raises the start-up signal "Global\HelperProcess".
class PrintForgeModule : public ModuleLock {
public:
    using HResult = int32_t;
    static constexpr HResult kOk = 0;
    static constexpr HResult kFail = static_cast<HResult>(0x80004005);
    // The answer of a run without a session bus.
    static constexpr HResult kNoBus = -1;

    PrintForgeModule();
    ~PrintForgeModule() override;
    PrintForgeModule(const PrintForgeModule&) = delete;
    PrintForgeModule& operator=(const PrintForgeModule&) = delete;

    int32_t Lock() override;
    int32_t Unlock() override;
    int32_t LockCount() const noexcept { return count_.load(); }

    // Connects to the session bus, registers the classes, raises the signal, runs the loop and
    // answers the last result: 0 after a normal end.
    HResult Run(ClassRegistrar& classes);

    HResult PreMessageLoop(ClassRegistrar& classes);
    HResult PostMessageLoop(ClassRegistrar& classes);

    // For tests: shorter waits than the server's 5000 ms idle time and 1000 ms pause.
    void SetTimesForTesting(std::chrono::milliseconds idle, std::chrono::milliseconds pause);

    // The bus connection while the module runs; null before and after.
    sdbus::IConnection* Connection() const noexcept { return connection_.get(); }

private:
    void PostQuit();
    void MonitorLoop();
    void StopMonitor();

    std::chrono::milliseconds idle_{5000};
    std::chrono::milliseconds pause_{1000};
    bool delayedShutdown_ = true;
    std::atomic<int32_t> count_{0};
    CriticalSection lockGuard_;

    // The monitor's auto-reset event and its activity flag.
    std::mutex monitorMutex_;
    std::condition_variable monitorWake_;
    bool monitorEvent_ = false;
    bool activity_ = false;
    bool monitorStop_ = false;
    std::thread monitor_;

    std::unique_ptr<Event> startupSignal_;
    std::unique_ptr<sdbus::IConnection> connection_;
    std::atomic<bool> quitPosted_{false};
};
