#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace Core {

// The UTF-16 units of a glyph name, two bytes each, high byte first; empty when the name gives
// none. The part before the first "." is split at every "_"; each component is looked up in
// the glyph list, else read as "uniXXXX" (one number, surrogates refused) or "uXXXX", else
// taken as 0. Only the low 16 bits of a value are kept.
std::string GlyphNameToUnicode(std::string_view name);

// True, with the value, when every byte is "0"-"9" or "A"-"F"; digits beyond the eighth push
// the first ones out. The value is untouched on false; the empty text gives 0.
bool ParseUppercaseHex(std::string_view text, uint32_t& value);

// Glyph name to its Mac OS Roman code, for a Macintosh Roman charmap: every printable code
// except the no-break space at 202, with the euro sign at 219.
using MacRomanCodeMap = std::map<std::string, uint8_t, std::less<>>;
const MacRomanCodeMap& MacRomanGlyphCodes();

}  // namespace Core
