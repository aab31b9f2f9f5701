#include "services/conversion/service/job_queue.h"

#include <algorithm>

using Common::Conversion::ConversionContext;

JobQueue::JobQueue() = default;

JobQueue::~JobQueue() {
    Close();
}

void JobQueue::Push(const ConversionContext& record) {
    ScopedLock guard(&lock_);
    if (closed_)
        return;
    records_.push_back(record);
    ++count_;
    notEmpty_.Set();
}

bool JobQueue::TryPop(ConversionContext& record) {
    ScopedLock guard(&lock_);
    if (closed_)
        return false;
    if (notEmpty_.Wait(10) != Event::kWaitObject0 || records_.empty())
        return false;
    record = records_.front();
    records_.pop_front();
    if (--count_ == 0)
        notEmpty_.Reset();
    return true;
}

bool JobQueue::TryRemove(const std::u16string& conversionId) {
    ScopedLock guard(&lock_);
    if (closed_)
        return false;
    auto found = std::find_if(records_.begin(), records_.end(), [&](const ConversionContext& r) {
        return r.GetConversionId() == conversionId;
    });
    if (found == records_.end())
        return false;
    records_.erase(found);
    if (--count_ == 0)
        notEmpty_.Reset();
    return true;
}

int JobQueue::Count() {
    ScopedLock guard(&lock_);
    return count_;
}

void JobQueue::Close() {
    ScopedLock guard(&lock_);
    if (closed_)
        return;
    closed_ = true;
    records_.clear();
    count_ = 0;
    notEmpty_.Set();
}
