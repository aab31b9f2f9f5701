#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

// The base of the program's own worker threads. A subclass supplies the work (Run); the owner
// starts it, may ask it to stop and waits for it.
//
// Every subclass must call Wait() in its own destructor. The base destructor waits as well,
// but by then the subclass's members are already destroyed while Run may still use them; the
// base destructor therefore records a worker that is still running in the engine trace, as the
// fault it is.
class Thread {
public:
    Thread() = default;
    virtual ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts Run on a new thread; false (and nothing started) while the work is still running.
    virtual bool Start();
    // Asks the work to stop, waits for it without limit and keeps its exit code; then clears the
    // stop request. Returns at once when no work is running. Called by the owner, never by Run.
    void Wait();
    // The result of the last run that ended; 0 before any.
    uint32_t GetExitCode() const { return exitCode_.load(std::memory_order_acquire); }

    // Asks the running work to finish; the work polls IsStopRequested between its steps.
    void RequestStop() { stopRequested_.store(true, std::memory_order_release); }
    bool IsStopRequested() const { return stopRequested_.load(std::memory_order_acquire); }
    // True from Start until the work returned or the owner waited for it.
    bool IsRunning() const { return running_.load(std::memory_order_acquire); }

protected:
    // The work; its result becomes the exit code (0xFFFFFFFF when an exception ends it).
    virtual uint32_t Run() = 0;

private:
    void Routine();

    std::thread handle_;
    std::atomic<bool> stopRequested_{false};
    std::atomic<uint32_t> exitCode_{0};
    std::atomic<bool> running_{false};
};
