#pragma once

#include <chrono>
#include <string>

namespace FoxDocConvert {

// The print server's side of a page the browser printed. The browser reports a print done once
// it has handed the page on, before the print server took or refused the job; the job this
// user's print made is followed in the queue to learn what became of it.
class IPrintJobs {
public:
    struct Outcome {
        bool printed = false;
        // Why not, in the print server's words where it gave some.
        std::string reason;
    };

    virtual ~IPrintJobs() = default;
    // The newest job of this user on the queue so far (0: none), taken before the print.
    virtual int Mark(const std::string& queue) = 0;
    // Follows the user's first job on the queue after the mark until the queue prints it,
    // refuses or aborts it. A job that cannot print any more (its queue stopped) is cancelled,
    // so that it does not print later for a conversion that was withdrawn.
    virtual Outcome Follow(const std::string& queue, int mark) = 0;
};

// What the print server says of a queue and of the user's job there.
struct QueueState {
    bool found = false;
    bool accepting = false;
    bool stopped = false;
    std::string printerMessage;
    // The user's first job after the mark; 0: none yet.
    int job = 0;
    // The job's state as the print protocol numbers it: 3 pending, 4 held, 5 processing,
    // 6 stopped, 7 canceled, 8 aborted, 9 completed.
    int jobState = 0;
};

struct JobVerdict {
    enum class Kind { Wait, Printed, Failed };
    Kind kind = Kind::Wait;
    std::string reason;
    // The job stays in the queue but cannot print: it is to be cancelled.
    bool cancel = false;
};

// The verdict on one look at the queue; `timedOut` after the time allowed.
JobVerdict JudgeQueue(const QueueState& state, bool timedOut);

// The print server of the process (CUPS, as its environment names it).
class CupsPrintJobs : public IPrintJobs {
public:
    // The time a print has to reach the queue and leave its waiting; each look after `step`.
    explicit CupsPrintJobs(std::chrono::milliseconds limit = std::chrono::seconds(120),
                           std::chrono::milliseconds step = std::chrono::milliseconds(200));

    int Mark(const std::string& queue) override;
    Outcome Follow(const std::string& queue, int mark) override;

    // One look at the queue and at the user's first job there after `mark`.
    static QueueState Look(const std::string& queue, int mark);

private:
    std::chrono::milliseconds limit_;
    std::chrono::milliseconds step_;
};

}  // namespace FoxDocConvert
