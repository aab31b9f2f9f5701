/*
 * Keeps waiting jobs in a deque, with a count and an event that follow it: the event is set by a
 * push and reset when the count falls to 0. A record leaves by TryPop from the front or by its id
 * through Take, which can note it as withdrawn so that TakeWithdrawn can later match a print to
 * it. Closing is final and empties both lists.
 */
#include "services/conversion/service/job_queue.h"

#include <algorithm>

using Common::Conversion::ConversionContext;

namespace {

// Withdrawals remembered at most; the oldest is forgotten first.
constexpr std::size_t kWithdrawnKept = 16;

}  // namespace

JobQueue::JobQueue() = default;

JobQueue::~JobQueue() {
    Close();
}

void JobQueue::Push(const ConversionContext& record, const std::string& owner) {
    ScopedLock guard(&lock_);
    if (closed_)
        return;
    records_.push_back({record, std::time(nullptr), owner});
    ++count_;
    notEmpty_.Set();
}

bool JobQueue::TryPop(ConversionContext& record) {
    ScopedLock guard(&lock_);
    // Checked before the wait, so a closed queue fails without spending the 10 ms.
    if (closed_)
        return false;
    if (notEmpty_.Wait(10) != Event::kWaitObject0 || records_.empty())
        return false;
    record = records_.front().record;
    records_.pop_front();
    if (--count_ == 0)
        notEmpty_.Reset();
    return true;
}

bool JobQueue::TryRemove(const std::u16string& conversionId) {
    return Take(conversionId, true);
}

bool JobQueue::Drop(const std::u16string& conversionId) {
    return Take(conversionId, false);
}

std::vector<JobQueue::Owned> JobQueue::OwnedBy(const std::string& owner) {
    ScopedLock guard(&lock_);
    std::vector<Owned> owned;
    for (const Waiting& waiting : records_) {
        // A record pushed without an owner belongs to nobody, so an empty name finds nothing.
        if (!owner.empty() && waiting.owner == owner)
            owned.push_back({waiting.record.GetConversionId(), waiting.queuedAt});
    }
    return owned;
}

bool JobQueue::Take(const std::u16string& conversionId, bool remember) {
    ScopedLock guard(&lock_);
    if (closed_)
        return false;
    // Only the first match goes; a second record with the same id would keep waiting.
    auto found = std::find_if(records_.begin(), records_.end(), [&](const Waiting& waiting) {
        return waiting.record.GetConversionId() == conversionId;
    });
    if (found == records_.end())
        return false;
    if (remember) {
        // The 17th withdrawal pushes out the oldest.
        if (withdrawn_.size() == kWithdrawnKept)
            withdrawn_.pop_front();
        withdrawn_.push_back({conversionId, found->queuedAt, std::time(nullptr)});
    }
    records_.erase(found);
    if (--count_ == 0)
        notEmpty_.Reset();
    return true;
}

bool JobQueue::TakeWithdrawn(std::time_t printedAt, std::u16string& conversionId) {
    ScopedLock guard(&lock_);
    if (closed_)
        return false;
    // Both ends count. A job queued at 100 and withdrawn at 130 matches a print made at 100 or at
    // 130, but not one made at 131.
    auto found = std::find_if(withdrawn_.begin(), withdrawn_.end(), [&](const Withdrawn& w) {
        return w.queuedAt <= printedAt && printedAt <= w.withdrawnAt;
    });
    if (found == withdrawn_.end())
        return false;
    conversionId = found->conversionId;
    // Forgotten once matched, so that one withdrawal cannot claim a second print.
    withdrawn_.erase(found);
    return true;
}

bool JobQueue::HasWithdrawn() {
    ScopedLock guard(&lock_);
    return !withdrawn_.empty();
}

int JobQueue::Count() {
    ScopedLock guard(&lock_);
    return count_;
}

void JobQueue::Close() {
    ScopedLock guard(&lock_);
    // The destructor closes again after an explicit Close, which then changes nothing.
    if (closed_)
        return;
    closed_ = true;
    records_.clear();
    withdrawn_.clear();
    count_ = 0;
    notEmpty_.Set();
}
