/*
 * Turns what CUPS reports of a queue into a sentence for the user, or into nothing when no
 * objection is found. An option the destination lacks counts as no objection.
 */
#include "platform/printing/queue_refusal.h"

#include <cups/cups.h>

#include <cstdlib>
#include <cstring>

namespace Platform {

std::optional<std::string> QueueRefusal(const std::string& queue) {
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(), nullptr);
    if (dest == nullptr)
        return "The printer " + queue + " is not installed.";
    const char* accepting =
        cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
    const char* message = cupsGetOption("printer-state-message", dest->num_options, dest->options);
    std::optional<std::string> refusal;
    // Refusing jobs is tested first, so a queue that is also stopped gets this sentence.
    if (accepting != nullptr && std::strcmp(accepting, "false") == 0)
        refusal = "The printer " + queue + " does not accept jobs.";
    else if (state != nullptr && std::atoi(state) == IPP_PSTATE_STOPPED)
        refusal = "The printer " + queue + " is stopped.";
    // The scheduler's message only adds to a refusal; alone it refuses nothing.
    if (refusal && message != nullptr && *message != '\0')
        *refusal += std::string(" ") + message;
    cupsFreeDests(1, dest);
    return refusal;
}

}  // namespace Platform
