#pragma once

#include <mutex>

// An abstract lock, its recursive implementation and a scoped holder.
class SyncObject {
public:
    virtual ~SyncObject() = default;
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
};

// Recursive: the owning thread may lock again and must unlock as often.
class CriticalSection : public SyncObject {
public:
    ~CriticalSection() override = default;
    void Lock() override { mutex_.lock(); }
    void Unlock() override { mutex_.unlock(); }

private:
    std::recursive_mutex mutex_;
};

class ScopedLock {
public:
    explicit ScopedLock(SyncObject* lock) : lock_(lock) { lock_->Lock(); }
    ~ScopedLock() { lock_->Unlock(); }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

private:
    SyncObject* lock_;
};
