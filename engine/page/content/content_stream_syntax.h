#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Core::ContentSyntax {

namespace Detail {

inline constexpr uint8_t kWhiteSpace = 1;
inline constexpr uint8_t kNameCharacter = 2;

constexpr std::array<uint8_t, 256> MakeClasses() {
    std::array<uint8_t, 256> classes{};
    for (int c : {0, int{'\t'}, int{'\n'}, int{'\f'}, int{'\r'}, int{' '}}) {
        classes[c] |= kWhiteSpace;
    }
    for (int c = 0x21; c <= 0x7E; ++c) {
        classes[c] |= kNameCharacter;
    }
    for (int c : {'%', '(', ')', '/', '<', '>', '[', ']'}) {
        classes[c] &= static_cast<uint8_t>(~kNameCharacter);
    }
    return classes;
}

constexpr std::array<int8_t, 256> MakeHexValues() {
    std::array<int8_t, 256> values{};
    for (int8_t& v : values) {
        v = -1;
    }
    for (int c = 0; c < 10; ++c) {
        values['0' + c] = static_cast<int8_t>(c);
    }
    for (int c = 0; c < 6; ++c) {
        values['A' + c] = values['a' + c] = static_cast<int8_t>(10 + c);
    }
    return values;
}

inline constexpr std::array<uint8_t, 256> kClasses = MakeClasses();
inline constexpr std::array<int8_t, 256> kHexValues = MakeHexValues();

}  // namespace Detail

// NUL, HT, LF, FF, CR and SP: what separates content tokens.
inline bool IsWhiteSpace(uint8_t c) noexcept {
    return (Detail::kClasses[c] & Detail::kWhiteSpace) != 0;
}
// 0x21 to 0x7E except % ( ) / < > [ ]: what may follow the slash of a name.
inline bool IsNameCharacter(uint8_t c) noexcept {
    return (Detail::kClasses[c] & Detail::kNameCharacter) != 0;
}
// 0 to 15 for a hexadecimal digit of either case, -1 for any other byte.
inline int HexValue(uint8_t c) noexcept {
    return Detail::kHexValues[c];
}

// Where the data of an inline image that begins at `start` end: at the end of the bytes, at
// CR LF "EI", or at CR or LF followed by "EI" and white space (SP, HT, LF, VT, FF, CR) or by
// the end. The line break is not part of the data. Where none of those comes, the data end at
// the first "EI" between white space (or after the ">" that ends ASCII-encoded data) and white
// space or the end, as other readers take it: the white space is not part of the data.
size_t FindInlineDataEnd(const uint8_t* data, size_t size, size_t start) noexcept;

// Appends the bytes of a name's text (after the slash): "#" and two hexadecimal digits give
// one byte; a "#" without two digits after it stays as it is.
void DecodeName(std::string_view text, std::string& out);

// Appends the bytes of a literal string's text, parentheses included: escapes resolved, a
// backslash before a line break dropped with it, CR and CR LF read as LF.
void DecodeLiteral(std::string_view text, std::string& out);

// Appends the bytes of a hexadecimal string's text, angle brackets included: white space is
// skipped, digits pair up, and an odd last digit is followed by 0.
void DecodeHexString(std::string_view text, std::string& out);

}  // namespace Core::ContentSyntax
