/*
 * A move-only owner of a file descriptor. Moving and Release both leave -1 in the source, so a
 * descriptor passed on is not closed a second time by its former holder.
 */
#pragma once

#include <unistd.h>

#include <utility>

// Owns one descriptor and closes it; -1 holds nothing.
class ScopedHandle {
public:
    explicit ScopedHandle(int handle = -1) noexcept : handle_(handle) {}
    ~ScopedHandle() { Close(); }
    ScopedHandle(ScopedHandle&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}
    ScopedHandle& operator=(ScopedHandle&& other) noexcept {
        // Without this test, assigning a holder to itself would close the descriptor it is meant
        // to keep.
        if (this != &other) {
            Close();
            handle_ = std::exchange(other.handle_, -1);
        }
        return *this;
    }
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;

    int Get() const noexcept { return handle_; }
    bool IsNull() const noexcept { return handle_ < 0; }
    // From here on the caller has to close the descriptor.
    int Release() noexcept { return std::exchange(handle_, -1); }

private:
    void Close() noexcept {
        if (handle_ >= 0)
            ::close(handle_);
        handle_ = -1;
    }

    int handle_;
};
