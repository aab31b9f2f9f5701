#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/records/conversion_context.h"

// The client settings record as the service reads and writes it: XML text with the outermost
// item "object" on the bus, a binary archive of the serialization library in the store (the two
// switches a byte each, the session as a 32-bit integer, the name as its length and UTF-16
// units). Each answers false when the archive fails.
namespace ClientSettingsArchive {

bool FromXml(std::u16string_view text, Common::Conversion::ClientSettings& record);
bool ToXml(const Common::Conversion::ClientSettings& record, std::u16string& text);
bool FromBinary(const std::vector<uint8_t>& bytes, Common::Conversion::ClientSettings& record);
bool ToBinary(const Common::Conversion::ClientSettings& record, std::vector<uint8_t>& bytes);

}  // namespace ClientSettingsArchive
