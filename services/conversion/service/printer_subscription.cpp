#include "services/conversion/service/printer_subscription.h"

#include <cups/cups.h>

#include <cstring>
#include <iterator>

namespace {

// Seconds the server keeps a subscription nobody renews.
constexpr int kLeaseSeconds = 600;
constexpr auto kRenewAfter = std::chrono::seconds(kLeaseSeconds / 2);

std::string PrinterUri(const std::string& queue) {
    char uri[1024];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                     "/printers/%s", queue.c_str());
    return uri;
}

ipp_t* NewRequest(ipp_op_t operation, const std::string& queue) {
    ipp_t* request = ippNewRequest(operation);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 PrinterUri(queue).c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    return request;
}

bool Answered(ipp_t* response) {
    return response != nullptr && ippGetStatusCode(response) <= IPP_STATUS_OK_EVENTS_COMPLETE;
}

}  // namespace

PrinterSubscription::PrinterSubscription(std::string queue) : queue_(std::move(queue)) {
    Subscribe();
}

PrinterSubscription::~PrinterSubscription() {
    if (!Valid())
        return;
    ipp_t* request = NewRequest(IPP_OP_CANCEL_SUBSCRIPTION, queue_);
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "notify-subscription-id", id_);
    ippDelete(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));
}

bool PrinterSubscription::Subscribe() {
    id_ = 0;
    nextSequence_ = 1;
    ipp_t* request = NewRequest(IPP_OP_CREATE_PRINTER_SUBSCRIPTIONS, queue_);
    static const char* const events[] = {"job-created", "job-state-changed", "job-completed"};
    ippAddString(request, IPP_TAG_SUBSCRIPTION, IPP_TAG_KEYWORD, "notify-pull-method", nullptr,
                 "ippget");
    ippAddStrings(request, IPP_TAG_SUBSCRIPTION, IPP_TAG_KEYWORD, "notify-events",
                  static_cast<int>(std::size(events)), nullptr, events);
    ippAddInteger(request, IPP_TAG_SUBSCRIPTION, IPP_TAG_INTEGER, "notify-lease-duration",
                  kLeaseSeconds);
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    if (Answered(response)) {
        if (ipp_attribute_t* id =
                ippFindAttribute(response, "notify-subscription-id", IPP_TAG_INTEGER))
            id_ = ippGetInteger(id, 0);
    }
    ippDelete(response);
    renewed_ = std::chrono::steady_clock::now();
    return Valid();
}

void PrinterSubscription::Renew() {
    if (std::chrono::steady_clock::now() - renewed_ < kRenewAfter)
        return;
    ipp_t* request = NewRequest(IPP_OP_RENEW_SUBSCRIPTION, queue_);
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "notify-subscription-id", id_);
    ippAddInteger(request, IPP_TAG_SUBSCRIPTION, IPP_TAG_INTEGER, "notify-lease-duration",
                  kLeaseSeconds);
    ippDelete(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));
    renewed_ = std::chrono::steady_clock::now();
}

bool PrinterSubscription::Read(std::vector<Change>& changes) {
    changes.clear();
    if (!Valid() && !Subscribe())
        return false;
    Renew();
    ipp_t* request = NewRequest(IPP_OP_GET_NOTIFICATIONS, queue_);
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "notify-subscription-ids", id_);
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "notify-sequence-numbers",
                  nextSequence_);
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    if (response == nullptr)
        return false;
    if (!Answered(response)) {
        // The server forgot the subscription (it restarted, or the lease ran out): events
        // from now on reach a new one.
        const bool lost = ippGetStatusCode(response) == IPP_STATUS_ERROR_NOT_FOUND;
        ippDelete(response);
        return lost && Subscribe();
    }
    // Each event is one group of event notification attributes.
    Change change;
    int sequence = 0;
    bool inEvent = false;
    auto finish = [&] {
        if (inEvent && sequence >= nextSequence_) {
            nextSequence_ = sequence + 1;
            if (change.flags != 0 && change.jobId > 0)
                changes.push_back(change);
        }
        change = Change();
        sequence = 0;
        inEvent = false;
    };
    for (ipp_attribute_t* attribute = ippFirstAttribute(response); attribute != nullptr;
         attribute = ippNextAttribute(response)) {
        const char* name = ippGetName(attribute);
        if (name == nullptr || ippGetGroupTag(attribute) != IPP_TAG_EVENT_NOTIFICATION) {
            finish();
            continue;
        }
        inEvent = true;
        if (std::strcmp(name, "notify-sequence-number") == 0) {
            sequence = ippGetInteger(attribute, 0);
        } else if (std::strcmp(name, "notify-job-id") == 0) {
            change.jobId = ippGetInteger(attribute, 0);
        } else if (std::strcmp(name, "notify-subscribed-event") == 0) {
            const char* event = ippGetString(attribute, 0, nullptr);
            if (event != nullptr && std::strcmp(event, "job-created") == 0)
                change.flags |= kJobAdded;
            else if (event != nullptr && std::strcmp(event, "job-state-changed") == 0)
                change.flags |= kJobSet;
            else if (event != nullptr && std::strcmp(event, "job-completed") == 0)
                change.flags |= kJobDeleted;
        }
    }
    finish();
    ippDelete(response);
    return true;
}

PrinterSubscription::Job PrinterSubscription::JobInfo(int jobId) {
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    char uri[1024];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                     "/jobs/%d", jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    static const char* const wanted[] = {"job-originating-user-name", "job-name", "job-state",
                                         "time-at-creation", "job-printer-state-message"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 5, nullptr,
                  wanted);
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    Job job;
    if (Answered(response)) {
        job.known = true;
        auto text = [&](const char* name) {
            ipp_attribute_t* found = ippFindAttribute(response, name, IPP_TAG_NAME);
            const char* value = found != nullptr ? ippGetString(found, 0, nullptr) : nullptr;
            return std::string(value != nullptr ? value : "");
        };
        job.user = text("job-originating-user-name");
        if (ipp_attribute_t* said =
                ippFindAttribute(response, "job-printer-state-message", IPP_TAG_TEXT)) {
            const char* value = ippGetString(said, 0, nullptr);
            job.message = value != nullptr ? value : "";
        }
        job.title = text("job-name");
        if (ipp_attribute_t* state = ippFindAttribute(response, "job-state", IPP_TAG_ENUM))
            job.state = ippGetInteger(state, 0);
        if (ipp_attribute_t* created =
                ippFindAttribute(response, "time-at-creation", IPP_TAG_INTEGER))
            job.createdAt = ippGetInteger(created, 0);
    }
    ippDelete(response);
    return job;
}

bool PrinterSubscription::PrintedSince(const std::string& queue, long since) {
    ipp_t* request = NewRequest(IPP_OP_GET_JOBS, queue);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
    ippAddBoolean(request, IPP_TAG_OPERATION, "my-jobs", 1);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "time-at-creation");
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    bool printed = !Answered(response);
    for (ipp_attribute_t* attribute = response != nullptr ? ippFirstAttribute(response) : nullptr;
         attribute != nullptr && !printed; attribute = ippNextAttribute(response)) {
        const char* name = ippGetName(attribute);
        printed = name != nullptr && std::strcmp(name, "time-at-creation") == 0 &&
                  ippGetInteger(attribute, 0) >= since;
    }
    ippDelete(response);
    return printed;
}
