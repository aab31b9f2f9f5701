#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace Core {

// The two CMap programs of an embedded composite font whose character code is the Unicode
// value: the encoding CMap maps each two-byte code to its CID (the glyph index), the ToUnicode
// CMap maps each code back to itself. Both are plain ASCII, one line feed after every line,
// entries in ascending code and in blocks of at most 100.
std::string WriteEncodingCMap(const std::map<uint16_t, uint32_t>& codeToGlyph);
std::string WriteToUnicodeCMap(const std::map<uint16_t, uint32_t>& codeToGlyph);

}  // namespace Core
