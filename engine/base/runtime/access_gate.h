#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "engine/base/runtime/critical_section.h"

namespace Core {

// A lock that is held either by one thread (Enter/Leave, recursive like every critical section)
// or on behalf of a group of users together (AcquireShared/ReleaseShared). The shared hold is
// not tied to a thread: the last user to release it may be another thread than the first one to
// acquire it, which a thread-owned mutex does not allow.
//
// The file reader's counted access holds the gate shared while any reader is inside the file;
// the file's owner enters it to keep every reader out while it replaces the file. The thread
// that has entered the gate may still acquire shared access (a save reads objects while it
// holds the file). A thread must not enter the gate while it holds shared access itself: it
// would wait for its own release.
class AccessGate : public CriticalSection {
public:
    AccessGate() = default;
    ~AccessGate() override = default;

    // Waits until no other thread holds the gate and no shared user is inside.
    bool Enter() override;
    // False when the calling thread does not hold the gate.
    bool Leave() override;

    // Waits while another thread holds the gate, then joins the shared users.
    void AcquireShared();
    // As AcquireShared, but also lets a thread that waits to enter go first. For users that
    // hold no other lock while they wait, such as the page workers between two pages: users
    // that come and go one after the other could otherwise keep an owner out for ever. Users
    // that may hold locks an owner needs must use AcquireShared.
    void AcquireSharedBehindOwner();
    // Leaves the shared users; may be called on any thread. Ignored when no one is inside.
    void ReleaseShared();

    // The number of shared users inside.
    int64_t GetSharedCount() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::thread::id owner_;
    int64_t depth_ = 0;
    int64_t shared_ = 0;
    // Threads waiting in Enter.
    int64_t waiting_ = 0;
};

}  // namespace Core
