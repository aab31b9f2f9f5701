#pragma once

#include <deque>

#include "common/records/conversion_context.h"
#include "common/sync/event.h"
#include "common/sync/sync_object.h"

// The submitted jobs that wait for their print job, oldest first. Every operation holds the
// queue's lock for its whole length, the pop's short wait included.
class JobQueue {
public:
    JobQueue();
    ~JobQueue();
    JobQueue(const JobQueue&) = delete;
    JobQueue& operator=(const JobQueue&) = delete;

    // Appends a copy; a closed queue takes nothing.
    void Push(const Common::Conversion::ConversionContext& record);
    // Takes the front record, waiting at most 10 ms for one; false (the record untouched) when
    // none came or the queue is closed.
    bool TryPop(Common::Conversion::ConversionContext& record);
    // Takes the first record with that id, without waiting; false when there is none.
    bool TryRemove(const std::u16string& conversionId);
    int Count();
    // Drops every record; afterwards pushes are ignored and pops fail at once.
    void Close();

private:
    std::deque<Common::Conversion::ConversionContext> records_;
    int count_ = 0;
    Event notEmpty_{true};
    CriticalSection lock_;
    bool closed_ = false;
};
