#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace Platform {
class NamedEventFile;
}

// An event: unnamed ones live in the process (an eventfd), named ones are shared by the user's
// processes (a state file in the runtime folder, 0600). Every event has a descriptor that
// poll() reports readable when the event may have become set, so that several are awaited
// together. Creation failures leave an event without a handle: Set and Reset are false, Wait
// gives kWaitFailed.
class Event {
public:
    static constexpr uint32_t kWaitObject0 = 0;
    static constexpr uint32_t kWaitTimeout = 0x102;
    static constexpr uint32_t kWaitFailed = 0xFFFFFFFF;
    static constexpr uint32_t kInfinite = 0xFFFFFFFF;

    // An unnamed event, not set; an automatic one lets one waiter through per Set.
    explicit Event(bool manualReset);
    // The named event, created or opened: always manual, not set when created. There are no
    // security attributes here: the file is the owner's only.
    explicit Event(const std::u16string& name, const void* securityAttributes = nullptr);
    // A literal name must not pick the bool constructor.
    explicit Event(const char16_t* name, const void* securityAttributes = nullptr)
        : Event(std::u16string(name), securityAttributes) {}
    ~Event();
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    bool Set();
    bool Reset();
    // kWaitObject0, kWaitTimeout or kWaitFailed; "alertable" means nothing here.
    uint32_t Wait(uint32_t milliseconds, bool alertable = false);
    // The pollable descriptor; -1 without one.
    int Handle() const noexcept;
    // Whether a named event of that name exists now; creates nothing.
    static bool Exists(const std::u16string& name);

    // Waits until one of the events is set: kWaitObject0 + its index (the first set one, in
    // order), kWaitTimeout or kWaitFailed.
    static uint32_t WaitAny(std::span<Event* const> events, uint32_t milliseconds);

private:
    // Takes the event when it is set (an automatic one is reset by taking it).
    bool TryTake();
    // After poll reported the handle readable.
    void Acknowledge();

    bool manual_ = true;
    int eventfd_ = -1;
    std::unique_ptr<Platform::NamedEventFile> named_;
};
