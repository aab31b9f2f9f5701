/*
 * Builds the two CMap programs as strings from a map of codes to glyphs. Both public functions go
 * through WriteCMap, which sets a fixed head and tail round the blocks of entries; they differ in
 * the block keywords and in the lambda that writes one entry. The ascending order of the entries
 * comes from std::map.
 */
#include "engine/fonts/cmap_writer.h"

#include <array>
#include <charconv>
#include <string_view>

namespace Core {

namespace {

// The declared code space takes in every uint16_t key as a two-byte code, so entries must be
// written with four digits to match it.
constexpr std::string_view kHead =
    "/CIDInit /ProcSet findresource begin\n"
    "12 dict begin\n"
    "begincmap\n"
    "/CIDSystemInfo\n"
    "<< /Registry (Adobe)\n"
    "/Ordering (UCS)\n"
    "/Supplement 0 >> def\n"
    "/CMapName /Adobe-Identity-UCS def\n"
    "/CMapType 2 def\n"
    "1 begincodespacerange\n"
    "<0000> <FFFF>\n"
    "endcodespacerange\n";
constexpr std::string_view kTail =
    "endcmap CMapName currentdict /CMap defineresource pop end end\n";
constexpr size_t kBlockSize = 100;

// Leading zeros stay, because the number of digits sets the byte length of the code: 233 gives
// "<00e9>".
void AppendHex4(std::string& out, uint16_t code) {
    static constexpr char kDigits[] = "0123456789abcdef";
    out.push_back('<');
    for (int shift = 12; shift >= 0; shift -= 4)
        out.push_back(kDigits[(code >> shift) & 0xF]);
    out.push_back('>');
}

void AppendDecimal(std::string& out, uint64_t value) {
    // The longest uint64_t has 20 digits, so to_chars cannot run out of room here.
    std::array<char, 24> digits;
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    out.append(digits.data(), result.ptr);
}

// The head, the entries in blocks, the tail. Full blocks come first; the last block holds the
// rest, which is every entry (possibly none) when there are at most 100.
template <class WriteEntry>
std::string WriteCMap(const std::map<uint16_t, uint32_t>& map, std::string_view blockBegin,
                      std::string_view blockEnd, WriteEntry writeEntry) {
    std::string out(kHead);
    // An estimate, not a limit: "<ffff> 4294967295" and its line feed take 18 characters, and the
    // string then grows.
    out.reserve(kHead.size() + kTail.size() + map.size() * 16 + 64);
    auto entry = map.begin();
    size_t remaining = map.size();
    // The test comes last so that an empty map still gets one block, counted 0. With 200 entries
    // the loop ends after two full blocks and adds no empty one.
    do {
        const size_t count = remaining > kBlockSize ? kBlockSize : remaining;
        AppendDecimal(out, count);
        out.push_back(' ');
        out.append(blockBegin);
        out.push_back('\n');
        for (size_t i = 0; i < count; ++i, ++entry) {
            writeEntry(out, entry->first, entry->second);
            out.push_back('\n');
        }
        out.append(blockEnd);
        out.push_back('\n');
        remaining -= count;
    } while (remaining > 0);
    out.append(kTail);
    return out;
}

}  // namespace

std::string WriteEncodingCMap(const std::map<uint16_t, uint32_t>& codeToGlyph) {
    return WriteCMap(codeToGlyph, "begincidchar", "endcidchar",
                     [](std::string& out, uint16_t code, uint32_t glyph) {
                         AppendHex4(out, code);
                         out.push_back(' ');
                         AppendDecimal(out, glyph);
                     });
}

std::string WriteToUnicodeCMap(const std::map<uint16_t, uint32_t>& codeToGlyph) {
    return WriteCMap(codeToGlyph, "beginbfchar", "endbfchar",
                     [](std::string& out, uint16_t code, uint32_t) {
                         AppendHex4(out, code);
                         out.push_back(' ');
                         AppendHex4(out, code);
                     });
}

}  // namespace Core
