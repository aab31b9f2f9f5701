#include "common/observer/thread_launcher.h"

#include <atomic>

namespace ObserverGUI {

ThreadLauncher::~ThreadLauncher() {
    if (worker_ && worker_->joinable()) {
        // A joinable thread destroyed would end the process.
        worker_->detach();
    }
}

void ThreadLauncher::operator()() {
    if (worker_ && worker_->joinable() && IsRunning()) {
        return;
    }
    if (worker_ && worker_->joinable()) {
        // The previous run has ended; its thread is done with.
        worker_->join();
    }
    running_ = std::make_shared<std::atomic<bool>>(true);
    worker_ = std::make_unique<std::thread>([job = job_, running = running_] {
        job();
        *running = false;
    });
}

void ThreadLauncher::Join() {
    if (worker_ && worker_->joinable()) {
        worker_->join();
    }
    worker_.reset();
}

}  // namespace ObserverGUI
