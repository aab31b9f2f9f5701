#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Core {

// 'a'-'f' and 'A'-'F' give 10 to 15, NUL gives 0, any other character its code minus '0'.
int HexDigitValue(char c);

// Decodes hex text up to its first '>' (hex strings and the ASCIIHex filter). Characters
// outside '0' to 'f', white space among them, are skipped; the others are taken in pairs. False,
// with no bytes, for an empty text before '>', an unpaired last digit, or a null text with a
// non-zero length (a null text of length 0 decodes to no bytes).
bool HexDecode(const char* text, size_t length, std::string& bytes);
bool HexDecode(const char* text, size_t length, std::vector<uint8_t>& bytes);
inline bool HexDecode(std::string_view text, std::string& bytes) {
    return HexDecode(text.data(), text.size(), bytes);
}

// Two lower-case hex digits for each byte; false (and empty text) for null input or no bytes.
bool HexEncode(const void* bytes, size_t count, std::string& text);
inline bool HexEncode(std::string_view bytes, std::string& text) {
    return HexEncode(bytes.data(), bytes.size(), text);
}

}  // namespace Core
