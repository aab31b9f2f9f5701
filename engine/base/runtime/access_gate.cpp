/*
 * Keeps the owner, its depth and the counts of shared and waiting users under one mutex, with one
 * condition variable for all who wait.
 */
#include "engine/base/runtime/access_gate.h"

namespace Core {

bool AccessGate::Enter() {
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock lock(mutex_);
    if (depth_ > 0 && owner_ == self) {
        ++depth_;
        return true;
    }
    // Counted before the wait gives up the mutex, so that AcquireSharedBehindOwner sees this
    // thread and holds new users back.
    ++waiting_;
    changed_.wait(lock, [this] { return depth_ == 0 && shared_ == 0; });
    --waiting_;
    owner_ = self;
    depth_ = 1;
    return true;
}

bool AccessGate::Leave() {
    std::lock_guard lock(mutex_);
    if (depth_ == 0 || owner_ != std::this_thread::get_id())
        return false;
    if (--depth_ == 0) {
        owner_ = std::thread::id();
        // Wakes all waiters because their conditions differ: a single wake-up could reach a thread
        // that must keep waiting.
        changed_.notify_all();
    }
    return true;
}

void AccessGate::AcquireShared() {
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this, self] { return depth_ == 0 || owner_ == self; });
    ++shared_;
}

void AccessGate::AcquireSharedBehindOwner() {
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this, self] { return owner_ == self || (depth_ == 0 && waiting_ == 0); });
    ++shared_;
}

void AccessGate::ReleaseShared() {
    std::lock_guard lock(mutex_);
    if (shared_ == 0)
        return;
    if (--shared_ == 0)
        changed_.notify_all();
}

int64_t AccessGate::GetSharedCount() const {
    std::lock_guard lock(mutex_);
    return shared_;
}

}  // namespace Core
