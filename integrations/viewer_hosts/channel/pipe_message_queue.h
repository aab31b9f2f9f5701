#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <semaphore>

#include "app/shell/viewer_pipe/pipe_command.h"

// A first-in first-out queue of pipe messages between two threads: the semaphore counts what is
// queued so that the consumer sleeps until there is something. Closing it wakes every consumer
// that waits now or later once the queue has run dry.
class PipeMessageQueue {
public:
    static constexpr std::ptrdiff_t kCapacity = 255;

    // False when the queue is full or closed; the message is dropped then.
    bool Push(PipeCommand command);
    // Waits for the front message; none once the queue is closed and empty.
    std::optional<PipeCommand> Pop();
    // No more messages; what is queued can still be popped.
    void Close();

private:
    std::mutex mutex_;
    std::deque<PipeCommand> records_;
    bool closed_ = false;
    // One more than the capacity: closing releases one count that every woken consumer passes on.
    std::counting_semaphore<kCapacity + 1> queued_{0};
};
