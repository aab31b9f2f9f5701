#pragma once

#include <cstdint>

// What a wait on several events ended with: one of them set (its index), one abandoned by its
// owner (its index), the time up, or the wait failed.
struct WaitResult {
    enum Kind : int32_t { kNone = 0, kSignalled = 1, kAbandoned = 2, kTimedOut = 3, kFailed = 4 };

    // From the code of a wait (Event::Wait, Event::WaitAny).
    explicit WaitResult(uint32_t code);

    bool IsSignalled() const noexcept { return kind == kSignalled; }

    Kind kind = kNone;
    // -1 when there is none.
    int32_t index = -1;
};
