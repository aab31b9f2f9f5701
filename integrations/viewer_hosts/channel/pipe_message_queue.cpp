/*
 * Push, Pop and Close touch the deque under the mutex; the semaphore gets one count for each
 * queued record and one for the close, released after the lock is given up.
 */
#include "integrations/viewer_hosts/channel/pipe_message_queue.h"

bool PipeMessageQueue::Push(PipeCommand command) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (closed_ || records_.size() >= static_cast<size_t>(kCapacity))
            return false;
        records_.push_back(std::move(command));
    }
    queued_.release();
    return true;
}

std::optional<PipeCommand> PipeMessageQueue::Pop() {
    queued_.acquire();
    std::lock_guard<std::mutex> lock(mutex_);
    if (records_.empty()) {
        // Only the count that Close gave: hand it on to the next consumer.
        queued_.release();
        return std::nullopt;
    }
    PipeCommand front = std::move(records_.front());
    records_.pop_front();
    return front;
}

void PipeMessageQueue::Close() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A second close must not release again: 255 records and one close already fill the
        // semaphore's 256.
        if (closed_)
            return;
        closed_ = true;
    }
    queued_.release();
}
