/*
 * Converts between Windows-1252 bytes and UTF-16 by table. Only 0x80 to 0x9F need a lookup:
 * DecodeByte indexes kHighControls, and EncodeCodePoint searches kReverse, which is built from the
 * same table at compile time, so the two directions cannot drift apart. Decode and Encode apply
 * these to whole texts.
 */
#include "common/strings/windows_1252.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace Common::Windows1252 {
namespace {

// 0x80 to 0x9F; every other byte is its own code point.
constexpr std::array<char16_t, 32> kHighControls = {
    u'\u20AC', u'\u0081', u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
    u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', u'\u008D', u'\u017D', u'\u008F',
    u'\u0090', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
    u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', u'\u009D', u'\u017E', u'\u0178',
};

struct ReverseEntry {
    char16_t unit;
    unsigned char byte;
};

// kHighControls inverted and sorted by unit, for the binary search of Encode.
constexpr std::array<ReverseEntry, 32> MakeReverse() {
    std::array<ReverseEntry, 32> entries{};
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        // The index gives the byte back: entry 0, U+20AC, belongs to 0x80, and entry 31, U+0178,
        // to 0x9F.
        entries[i] = {kHighControls[i], static_cast<unsigned char>(0x80 + i)};
    }
    std::sort(entries.begin(), entries.end(),
              [](const ReverseEntry& a, const ReverseEntry& b) { return a.unit < b.unit; });
    return entries;
}

constexpr std::array<ReverseEntry, 32> kReverse = MakeReverse();

bool IsHighSurrogate(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLowSurrogate(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

}  // namespace

char16_t DecodeByte(unsigned char byte) noexcept {
    if (byte >= 0x80 && byte <= 0x9F) {
        return kHighControls[byte - 0x80];
    }
    return byte;
}

bool EncodeCodePoint(char32_t codePoint, char& byte) noexcept {
    // U+0080 to U+009F are left to the table, as most of them have no byte: 0x80 means U+20AC, so
    // U+0080 fails, while U+0081 is found as 0x81.
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
        byte = static_cast<char>(codePoint);
        return true;
    }
    // Must come before the cast to 16 bits, which would cut U+120AC to U+20AC and wrongly give
    // 0x80.
    if (codePoint > 0xFFFF) {
        return false;
    }
    const auto unit = static_cast<char16_t>(codePoint);
    const auto it = std::lower_bound(
        kReverse.begin(), kReverse.end(), unit,
        [](const ReverseEntry& entry, char16_t value) { return entry.unit < value; });
    // lower_bound gives the first entry not less than the unit, which may be a different one or
    // the end.
    if (it == kReverse.end() || it->unit != unit) {
        return false;
    }
    byte = static_cast<char>(it->byte);
    return true;
}

std::u16string Decode(std::string_view bytes) {
    std::u16string text(bytes.size(), u'\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        text[i] = DecodeByte(static_cast<unsigned char>(bytes[i]));
    }
    return text;
}

std::string Encode(std::u16string_view text, char defaultChar) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit < 0x80) {
            bytes.push_back(static_cast<char>(unit));
            continue;
        }
        char32_t codePoint = unit;
        if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra step of i skips
            // the low half, so the pair yields one defaultChar and not two.
            codePoint = 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        char byte;
        if (!EncodeCodePoint(codePoint, byte)) {
            byte = defaultChar;
        }
        bytes.push_back(byte);
    }
    return bytes;
}

}  // namespace Common::Windows1252
