#pragma once

#include <mutex>

namespace Core {

// The engine's general lock. Recursive: the thread that holds it may enter it again and leaves
// it as often as it entered.
class CriticalSection {
public:
    CriticalSection() = default;
    virtual ~CriticalSection() = default;
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    virtual bool Enter() {
        mutex_.lock();
        return true;
    }
    virtual bool Leave() {
        mutex_.unlock();
        return true;
    }

private:
    std::recursive_mutex mutex_;
};

// Holds a critical section entered for the lifetime of a scope.
class Locker {
public:
    explicit Locker(CriticalSection& section) : section_(&section) { section_->Enter(); }
    // A null section is not locked.
    explicit Locker(CriticalSection* section) : section_(section) {
        if (section_ != nullptr)
            section_->Enter();
    }
    virtual ~Locker() {
        if (section_ != nullptr)
            section_->Leave();
    }
    Locker(const Locker&) = delete;
    Locker& operator=(const Locker&) = delete;

private:
    CriticalSection* section_;
};

}  // namespace Core
