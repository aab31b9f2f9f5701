#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// The service user's subscription to a CUPS queue's job events, read by polling
// (Get-Notifications of the "ippget" pull method). The subscription is cancelled when the
// object goes; its lease is renewed while it lives, so that a service that died leaves none
// behind for long.
class PrinterSubscription {
public:
    // The change flags of the printer notifications.
    static constexpr uint32_t kJobAdded = 0x100;
    // Its state changed: a job printed again (restarted, released) is seen by it.
    static constexpr uint32_t kJobSet = 0x200;
    static constexpr uint32_t kJobDeleted = 0x400;

    struct Change {
        uint32_t flags = 0;
        int jobId = 0;
    };

    explicit PrinterSubscription(std::string queue);
    ~PrinterSubscription();
    PrinterSubscription(const PrinterSubscription&) = delete;
    PrinterSubscription& operator=(const PrinterSubscription&) = delete;

    // Whether the server took the subscription.
    bool Valid() const noexcept { return id_ > 0; }
    // The job events since the last read, oldest first; a subscription the server lost is made
    // anew. False when the server did not answer.
    bool Read(std::vector<Change>& changes);
    // What the server tells of a job.
    struct Job {
        bool known = false;   // false: the server does not answer for it
        int state = 0;        // job-state: 3 pending ... 7 canceled, 8 aborted, 9 completed
        std::string user;     // the user who sent it
        std::string title;    // job-name
        long createdAt = 0;   // time-at-creation, seconds since the epoch; 0 when not said
        std::string message;  // job-printer-state-message: why it was aborted, say
    };
    static constexpr int kProcessing = 5;
    static constexpr int kCanceled = 7;
    static constexpr int kAborted = 8;
    static constexpr int kCompleted = 9;

    // The job's state, sender, title and creation time; empty where the server does not say.
    static Job JobInfo(int jobId);
    // Whether the service's user has sent the queue a job at or after `since` (seconds since
    // the epoch, as time-at-creation counts them); true when the server does not answer, so
    // that nothing is given up on a guess.
    static bool PrintedSince(const std::string& queue, long since);

private:
    bool Subscribe();
    void Renew();

    std::string queue_;
    int id_ = 0;
    int nextSequence_ = 1;
    std::chrono::steady_clock::time_point renewed_;
};
