#pragma once

#include <string>

// Why a conversion job failed, for those who wait for it to say: whoever sets the job's failure
// event (the engine server, the conversion service) writes the reason first, and the job's
// client and the service that tells the print server read it when they see the failure. One
// line of UTF-8 in a file of the user's runtime folder, named after the job's id; nothing when
// no reason was written. A reason stays for an hour, for every reader, and goes when a reason
// is written after that.
namespace JobFailureReason {

void Write(const std::u16string& conversionId, const std::string& reason);
// The reason; empty when there is none.
std::string Read(const std::u16string& conversionId);

}  // namespace JobFailureReason
