#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace ObserverGUI {

// Runs a job on a worker thread, at most one at a time, and joins it later.
class ThreadLauncher {
public:
    explicit ThreadLauncher(std::function<void()> job) : job_(std::move(job)) {}
    // A worker that was never joined is let go: it runs on by itself.
    ~ThreadLauncher();
    ThreadLauncher(const ThreadLauncher&) = delete;
    ThreadLauncher& operator=(const ThreadLauncher&) = delete;

    // Starts the job unless a worker runs it still; a finished one is replaced.
    void operator()();
    // Waits for the worker, if any, and releases it.
    void Join();

    bool IsRunning() const { return running_ && *running_; }

private:
    std::function<void()> job_;
    std::unique_ptr<std::thread> worker_;
    std::shared_ptr<std::atomic<bool>> running_;
};

}  // namespace ObserverGUI
