/*
 * Runs a subclass's work on a std::thread and tracks it through atomic flags: Start sets them,
 * Routine stores the result and clears the running flag, and Wait requests a stop and joins.
 */
#include "engine/base/runtime/thread.h"

#include <exception>
#include <string>
#include <system_error>

#include "engine/base/runtime/execution_log.h"

Thread::~Thread() {
    if (IsRunning()) {
        (void)Core::WriteExecutionLog(
            "Worker thread destroyed while still running: its owner did not wait for it");
    }
    Wait();
}

bool Thread::Start() {
    if (running_.load(std::memory_order_acquire))
        return false;
    // The previous run has returned; its thread only has to be collected.
    if (handle_.joinable())
        handle_.join();
    stopRequested_.store(false, std::memory_order_release);
    // Set before the thread exists: a short run could otherwise clear the flag first, and setting
    // it afterwards would make Start refuse every later run until a Wait.
    running_.store(true, std::memory_order_release);
    try {
        handle_ = std::thread(&Thread::Routine, this);
    } catch (const std::system_error&) {
        running_.store(false, std::memory_order_release);
        return false;
    }
    return true;
}

void Thread::Routine() {
    uint32_t code = 0xFFFFFFFFu;
    try {
        code = Run();
    } catch (const std::exception& e) {
        // An escaping exception would end the process; it ends only this run.
        (void)Core::WriteExecutionLog(std::string("Worker thread ended by an exception: ") +
                                      e.what());
    } catch (...) {
        (void)Core::WriteExecutionLog("Worker thread ended by an exception");
    }
    // The code is stored before the flag is cleared, so an owner that sees IsRunning turn false
    // reads this run's exit code, not the previous one.
    exitCode_.store(code, std::memory_order_release);
    running_.store(false, std::memory_order_release);
}

void Thread::Wait() {
    stopRequested_.store(true, std::memory_order_release);
    if (handle_.joinable() && handle_.get_id() != std::this_thread::get_id()) {
        handle_.join();
        running_.store(false, std::memory_order_release);
    }
    stopRequested_.store(false, std::memory_order_release);
}
