#pragma once

#include <string>

// Why a conversion job failed, for its client to say: whoever sets the job's failure event (the
// engine server, the conversion service) writes the reason first, and the client that sees the
// failure takes it. One line of UTF-8 in a file of the user's runtime folder, named after the
// job's id; nothing when no reason was written.
namespace JobFailureReason {

void Write(const std::u16string& conversionId, const std::string& reason);
// The reason, removed; empty when there is none.
std::string Take(const std::u16string& conversionId);

}  // namespace JobFailureReason
