/*
 * Finds out what became of a print by polling a CUPS queue. Mark notes the id of the user's newest
 * job; Follow then takes one Look after another and hands each snapshot to JudgeQueue, which alone
 * decides between waiting, printed and failed. Mark has to run before the job is sent, because a
 * job counts only when its id is above the mark. The object keeps nothing but its two durations,
 * so the caller carries the mark from one call to the other.
 */
#include "integrations/browser/fox_doc_convert/host/print_job_watch.h"

#include <cups/cups.h>

#include <cstring>
#include <thread>

namespace FoxDocConvert {

namespace {

constexpr int kPending = 3;
constexpr int kHeld = 4;
constexpr int kProcessing = 5;
constexpr int kStopped = 6;
constexpr int kCanceled = 7;
constexpr int kAborted = 8;
constexpr int kCompleted = 9;

// The full stop is added here, so callers pass the text without one: "The printer is stopped" with
// the message "Paused" gives "The printer is stopped (Paused)."
std::string WithMessage(std::string text, const std::string& message) {
    if (!message.empty())
        text += " (" + message + ")";
    return text + ".";
}

}  // namespace

// Once timedOut is true no branch returns Wait, and that is what ends the loop in Follow. A
// missing queue is judged first, then a missing job, and only then the job's own state.
JobVerdict JudgeQueue(const QueueState& state, bool timedOut) {
    using Kind = JobVerdict::Kind;
    if (!state.found)
        return {Kind::Failed, "The printer is not there.", false};
    if (state.job == 0) {
        // The browser's print reaches the queue a moment after it reported it done; a queue
        // that takes no jobs never gets it.
        if (!state.accepting)
            return {
                Kind::Failed,
                WithMessage("The printer refused the job: it accepts none", state.printerMessage),
                false};
        if (timedOut)
            return {Kind::Failed, "No print job reached the printer.", false};
        return {};
    }
    // A final job state is judged before the printer's state is looked at, so a completed job
    // counts as printed even if the queue was stopped afterwards.
    switch (state.jobState) {
        case kCompleted:
            return {Kind::Printed, std::string(), false};
        case kCanceled:
            return {Kind::Failed, "The print job was cancelled.", false};
        case kAborted:
            return {Kind::Failed, WithMessage("The printer aborted the job", state.printerMessage),
                    false};
        case kStopped:
            return {Kind::Failed, WithMessage("The print job stopped", state.printerMessage), true};
        case kPending:
        case kHeld:
        case kProcessing:
            if (state.stopped)
                return {Kind::Failed, WithMessage("The printer is stopped", state.printerMessage),
                        true};
            if (!timedOut)
                return {};
            // A working queue that has the job prints it; one held waits for someone else.
            if (state.jobState == kHeld)
                return {Kind::Failed, "The print job is held.", true};
            return {Kind::Printed, std::string(), false};
        default:
            return {Kind::Failed, "The printer reports the job in an unknown state.", true};
    }
}

CupsPrintJobs::CupsPrintJobs(std::chrono::milliseconds limit, std::chrono::milliseconds step)
    : limit_(limit), step_(step) {}

QueueState CupsPrintJobs::Look(const std::string& queue, int mark) {
    QueueState state;
    char uri[1024];
    // The queue name is percent-encoded where the URI needs it; port 0 leaves the port out.
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                     "/printers/%s", queue.c_str());
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    static const char* const kWanted[] = {"printer-state", "printer-is-accepting-jobs",
                                          "printer-state-message"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(std::size(kWanted)), nullptr, kWanted);
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    // cupsDoRequest has already freed the request, so only the response is deleted here. Statuses
    // up to IPP_STATUS_OK_CONFLICTING are the successful ones; with a higher one, or no response,
    // found stays false.
    if (response == nullptr || ippGetStatusCode(response) > IPP_STATUS_OK_CONFLICTING) {
        ippDelete(response);
        return state;
    }
    state.found = true;
    // An attribute the server leaves out keeps the default of QueueState; for accepting that is
    // false.
    if (ipp_attribute_t* accepting =
            ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
        state.accepting = ippGetBoolean(accepting, 0) != 0;
    if (ipp_attribute_t* printer = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM))
        state.stopped = ippGetInteger(printer, 0) == IPP_PSTATE_STOPPED;
    if (ipp_attribute_t* message =
            ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT)) {
        if (const char* text = ippGetString(message, 0, nullptr))
            state.printerMessage = text;
    }
    ippDelete(response);

    cups_job_t* jobs = nullptr;
    // Finished jobs are listed too, because a short job may complete between two looks and would
    // otherwise never be seen. The 1 limits the list to this user's jobs.
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 1, CUPS_WHICHJOBS_ALL);
    for (int i = 0; i < count; ++i) {
        // Keeps the lowest id above the mark, whatever the order of the list: with mark 5 and jobs
        // 9, 4, 7 it takes 9, skips 4 and settles on 7.
        if (jobs[i].id > mark && (state.job == 0 || jobs[i].id < state.job)) {
            state.job = jobs[i].id;
            state.jobState = static_cast<int>(jobs[i].state);
        }
    }
    cupsFreeJobs(count, jobs);
    return state;
}

int CupsPrintJobs::Mark(const std::string& queue) {
    cups_job_t* jobs = nullptr;
    // On failure the count is negative, so the loop does not run and the mark is 0.
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 1, CUPS_WHICHJOBS_ALL);
    int newest = 0;
    for (int i = 0; i < count; ++i)
        newest = std::max(newest, jobs[i].id);
    cupsFreeJobs(count, jobs);
    return newest;
}

IPrintJobs::Outcome CupsPrintJobs::Follow(const std::string& queue, int mark) {
    const auto end = std::chrono::steady_clock::now() + limit_;
    while (true) {
        // The clock is read before the look, so the verdict given at the limit rests on a look
        // begun after it.
        const bool timedOut = std::chrono::steady_clock::now() >= end;
        const QueueState state = Look(queue, mark);
        const JobVerdict verdict = JudgeQueue(state, timedOut);
        if (verdict.kind == JobVerdict::Kind::Wait) {
            std::this_thread::sleep_for(step_);
            continue;
        }
        Outcome outcome{verdict.kind == JobVerdict::Kind::Printed, verdict.reason};
        // The last argument, 0, cancels the job without purging it. If cancelling fails, the
        // verdict stands and the CUPS error is added to its reason.
        if (verdict.cancel && state.job != 0 &&
            cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.c_str(), state.job, 0) != IPP_STATUS_OK)
            outcome.reason +=
                " The job could not be cancelled: " + std::string(cupsLastErrorString());
        return outcome;
    }
}

}  // namespace FoxDocConvert
