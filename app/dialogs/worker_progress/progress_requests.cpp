/*
 * Merges a worker's posts into one pending set under a mutex, newer values replacing older ones,
 * and calls the wake only for the first post after a take. Take hands over the set and rearms the
 * wake.
 */
#include "app/dialogs/worker_progress/progress_requests.h"

void ProgressRequests::Post(const std::function<void(Pending&)>& change) {
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        change(pending_);
        wake = !waiting_;
        waiting_ = true;
    }
    // Outside the lock: the wake may be handled at once on another thread.
    if (wake && wake_)
        wake_();
}

void ProgressRequests::PostPosition(int position) {
    Post([position](Pending& pending) { pending.position = position; });
}

void ProgressRequests::PostCaption(std::u16string caption) {
    Post([&caption](Pending& pending) { pending.caption = std::move(caption); });
}

void ProgressRequests::PostButtonText(std::u16string text) {
    Post([&text](Pending& pending) { pending.buttonText = std::move(text); });
}

void ProgressRequests::PostBarText(std::u16string text) {
    Post([&text](Pending& pending) { pending.barText = std::move(text); });
}

void ProgressRequests::PostClose() {
    Post([](Pending& pending) { pending.close = true; });
}

ProgressRequests::Pending ProgressRequests::Take() {
    std::lock_guard lock(mutex_);
    Pending taken = std::move(pending_);
    // A moved-from optional still counts as holding a value, and `close` is merely copied, so
    // without this reset old requests would be taken again.
    pending_ = Pending();
    waiting_ = false;
    return taken;
}
