#pragma once

#include <ctime>
#include <deque>
#include <string>
#include <vector>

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

    // Appends a copy, sent by the client `owner` (its name on the bus); a closed queue takes
    // nothing.
    void Push(const Common::Conversion::ConversionContext& record, const std::string& owner = {});
    // Takes the front record, waiting at most 10 ms for one; false (the record untouched) when
    // none came or the queue is closed.
    bool TryPop(Common::Conversion::ConversionContext& record);
    // Takes the first record with that id, without waiting; false when there is none. The
    // record is remembered as withdrawn: its print may still come (a spooler program that ran
    // out of time after handing the job over), and its client no longer waits for it.
    bool TryRemove(const std::u16string& conversionId);
    // Takes the oldest remembered withdrawal that was waiting when a print was made (`printedAt`,
    // seconds since the epoch, as the print server counts them), and gives its id; false when
    // none was.
    bool TakeWithdrawn(std::time_t printedAt, std::u16string& conversionId);
    // The records of a client that still wait, with the time each was queued (seconds since the
    // epoch).
    struct Owned {
        std::u16string conversionId;
        std::time_t queuedAt = 0;
    };
    std::vector<Owned> OwnedBy(const std::string& owner);
    // Takes the first record with that id, without waiting and without remembering it: its
    // client is gone and made no print for it. False when there is none.
    bool Drop(const std::u16string& conversionId);
    // Whether withdrawals are remembered.
    bool HasWithdrawn();
    int Count();
    // Drops every record; afterwards pushes are ignored and pops fail at once.
    void Close();

private:
    // Takes the first record with that id, remembered as withdrawn or not.
    bool Take(const std::u16string& conversionId, bool remember);

    struct Waiting {
        Common::Conversion::ConversionContext record;
        std::time_t queuedAt = 0;
        std::string owner;
    };
    struct Withdrawn {
        std::u16string conversionId;
        std::time_t queuedAt = 0;
        std::time_t withdrawnAt = 0;
    };

    std::deque<Waiting> records_;
    std::deque<Withdrawn> withdrawn_;
    int count_ = 0;
    Event notEmpty_{true};
    CriticalSection lock_;
    bool closed_ = false;
};
