#pragma once

#include <cstdint>

// The count that keeps the engine server running: objects, server locks, jobs and mail
// dialogs each hold one.
class ModuleLock {
public:
    virtual ~ModuleLock() = default;
    // Both answer the new count.
    virtual int32_t Lock() = 0;
    virtual int32_t Unlock() = 0;
};

// Holds one lock of a module for a scope; a null module holds nothing.
class ModuleLockHolder {
public:
    explicit ModuleLockHolder(ModuleLock* module) : module_(module) {
        if (module_ != nullptr)
            module_->Lock();
    }
    ~ModuleLockHolder() {
        if (module_ != nullptr)
            module_->Unlock();
    }
    ModuleLockHolder(const ModuleLockHolder&) = delete;
    ModuleLockHolder& operator=(const ModuleLockHolder&) = delete;

private:
    ModuleLock* module_;
};
