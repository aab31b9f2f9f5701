/*
 * Checks the CMap writer in two ways: its output is compared line by line or by block heads and
 * line counts, and it is read back through FontCMap. Lines splits a program for the comparisons,
 * WithHeadAndLast puts the fixed lines round an expected body, and Map makes inputs of a chosen
 * size.
 */
#include "engine/fonts/cmap_writer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/base/runtime/input_buffer.h"
#include "engine/fonts/font_cmap.h"
#include "engine/syntax/objects/test_resolver.h"

namespace Core {
namespace {

// Spelled out here rather than taken from the writer, so a change to the writer's head shows as a
// failure. These are the 12 lines in the line counts further down.
const std::vector<std::string> kHead = {
    "/CIDInit /ProcSet findresource begin",
    "12 dict begin",
    "begincmap",
    "/CIDSystemInfo",
    "<< /Registry (Adobe)",
    "/Ordering (UCS)",
    "/Supplement 0 >> def",
    "/CMapName /Adobe-Identity-UCS def",
    "/CMapType 2 def",
    "1 begincodespacerange",
    "<0000> <FFFF>",
    "endcodespacerange",
};
const std::string kLast = "endcmap CMapName currentdict /CMap defineresource pop end end";

// The lines of a text in which every line, the last included, ends with one line feed.
std::vector<std::string> Lines(const std::string& text) {
    // getline gives the same lines with or without a final line feed, so the ending has to be
    // checked on the text itself.
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> WithHeadAndLast(std::vector<std::string> body) {
    std::vector<std::string> all = kHead;
    all.insert(all.end(), body.begin(), body.end());
    all.push_back(kLast);
    return all;
}

// Codes rise from 0x20 and glyphs from 3 without gaps: Map(150) has the codes 0x20 to 0xB5 and the
// glyphs 3 to 152. Counts above 65504 would wrap the code round to 0 and overwrite entries.
std::map<uint16_t, uint32_t> Map(size_t count) {
    std::map<uint16_t, uint32_t> map;
    for (size_t i = 0; i < count; ++i)
        map[static_cast<uint16_t>(0x20 + i)] = static_cast<uint32_t>(i + 3);
    return map;
}

// The heads of the blocks, in order.
std::vector<std::string> BlockHeads(const std::string& text, const std::string& keyword) {
    std::vector<std::string> heads;
    for (const std::string& line : Lines(text))
        if (line.size() > keyword.size() && line.ends_with(" " + keyword))
            heads.push_back(line);
    return heads;
}

// The codes are given in decimal: 65 is written as 0041 and 233 as 00e9. The glyph appears in the
// encoding program alone.
TEST(CMapWriter, WritesTheExampleLineByLine) {
    const std::map<uint16_t, uint32_t> map = {{65, 36}, {233, 102}};
    EXPECT_EQ(Lines(WriteEncodingCMap(map)),
              WithHeadAndLast({"2 begincidchar", "<0041> 36", "<00e9> 102", "endcidchar"}));
    EXPECT_EQ(Lines(WriteToUnicodeCMap(map)),
              WithHeadAndLast({"2 beginbfchar", "<0041> <0041>", "<00e9> <00e9>", "endbfchar"}));
}

TEST(CMapWriter, AnEmptyMapHasOneBlockCountedZero) {
    EXPECT_EQ(Lines(WriteEncodingCMap({})), WithHeadAndLast({"0 begincidchar", "endcidchar"}));
    EXPECT_EQ(Lines(WriteToUnicodeCMap({})), WithHeadAndLast({"0 beginbfchar", "endbfchar"}));
}

// The sizes sit on both sides of the block limit. 100 and 200 show that a full last block is not
// followed by one counted 0, and 101 that a single left-over entry gets its own block.
TEST(CMapWriter, EntriesGoInBlocksOfAtMostAHundred) {
    struct Case {
        size_t entries;
        std::vector<std::string> counts;
    } cases[] = {
        {1, {"1"}},
        {100, {"100"}},
        {101, {"100", "1"}},
        {200, {"100", "100"}},
        {250, {"100", "100", "50"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        std::vector<std::string> cid, bf;
        for (const std::string& count : c.counts) {
            cid.push_back(count + " begincidchar");
            bf.push_back(count + " beginbfchar");
        }
        const std::string encoding = WriteEncodingCMap(Map(c.entries));
        const std::string toUnicode = WriteToUnicodeCMap(Map(c.entries));
        EXPECT_EQ(BlockHeads(encoding, "begincidchar"), cid);
        EXPECT_EQ(BlockHeads(toUnicode, "beginbfchar"), bf);
        // Head, per block a head and an end line, the entries, the last line.
        EXPECT_EQ(Lines(encoding).size(), 12 + 2 * c.counts.size() + c.entries + 1);
        // With 250 entries in three blocks this is 12 + 6 + 250 + 1 = 269 lines.
        EXPECT_EQ(Lines(toUnicode).size(), 12 + 2 * c.counts.size() + c.entries + 1);
    }
}

// The glyphs 70000 and 4294967295 do not fit in 16 bits, so a narrowing anywhere on the way to the
// text would show. The codes 0 and 0xFFFF are the ends of the key range.
TEST(CMapWriter, CodesAreFourLowerCaseDigitsAndGlyphsFullDecimal) {
    const std::map<uint16_t, uint32_t> map = {{0, 0}, {0xABCD, 70000}, {0xFFFF, 4294967295u}};
    EXPECT_EQ(Lines(WriteEncodingCMap(map)),
              WithHeadAndLast({"3 begincidchar", "<0000> 0", "<abcd> 70000", "<ffff> 4294967295",
                               "endcidchar"}));
    EXPECT_EQ(Lines(WriteToUnicodeCMap(map)),
              WithHeadAndLast({"3 beginbfchar", "<0000> <0000>", "<abcd> <abcd>", "<ffff> <ffff>",
                               "endbfchar"}));
}

// What we write is read back by our own CMap reader, across block boundaries.
TEST(CMapWriter, TheCMapReaderReadsBothMapsBack) {
    // The two extra codes lie outside the run that Map makes, which gives 152 entries in blocks of
    // 100 and 52. 0x4E2D has two different non-zero bytes, so swapped bytes would be noticed.
    std::map<uint16_t, uint32_t> map = Map(150);
    map[0x00E9] = 102;
    map[0x4E2D] = 3001;

    Testing::TestResolver file;
    FontCMap encoding;
    // Held in a named variable so that the text lives as long as the buffer that reads it.
    const std::string encodingProgram = WriteEncodingCMap(map);
    MemoryInputBuffer encodingText(encodingProgram);
    ASSERT_TRUE(encoding.Parse(encodingText, file, false));
    FontCMap toUnicode;
    const std::string toUnicodeProgram = WriteToUnicodeCMap(map);
    MemoryInputBuffer toUnicodeText(toUnicodeProgram);
    ASSERT_TRUE(toUnicode.Parse(toUnicodeText, file, false));

    for (const auto& [code, glyph] : map) {
        // The code goes in as two bytes, high byte first, as the four digits in the program have
        // it: 0x4E2D becomes 4E 2D.
        const std::string bytes{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
        const std::vector<CMapCodeCid> decoded = encoding.Decode(bytes);
        ASSERT_EQ(decoded.size(), 1u);
        EXPECT_EQ(decoded[0].second, static_cast<int32_t>(glyph)) << code;
        EXPECT_EQ(toUnicode.GetUnicode(bytes), std::u16string(1, static_cast<char16_t>(code)));
    }
}

}  // namespace
}  // namespace Core
