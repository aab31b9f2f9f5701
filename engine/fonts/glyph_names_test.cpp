/*
 * Pins down how glyph names turn into the bytes of UTF-16 units, how uppercase hex digits are read
 * and which codes the Mac Roman table holds. A table of names drives the first test through one
 * loop; the other two call their functions directly.
 */
#include "engine/fonts/glyph_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace Core {
namespace {

struct NameCase {
    std::string name;
    // Two bytes per unit, high byte first; empty when the name yields no unit.
    std::string units;
};

TEST(GlyphNames, GlyphNameToUnicode) {
    // Literals with a zero byte need an explicit length, because a string made from a bare literal
    // ends at its first NUL. Larger numbers keep their low 16 bits: 1F600 gives F6 00.
    const std::vector<NameCase> cases{
        {"A", std::string("\x00\x41", 2)},
        {"uni0041", std::string("\x00\x41", 2)},
        {"uni0041.sc", std::string("\x00\x41", 2)},
        {"f_f_i", std::string("\x00\x66\x00\x66\x00\x69", 6)},
        {"uni00410042", std::string("\x00\x42", 2)},  // one number, not groups of four
        {"uniD800", ""},
        {"uniDFFF", ""},
        {"uniD7FF", "\xD7\xFF"},
        {"uniE000", std::string("\xE0\x00", 2)},
        {"uD800", std::string("\xD8\x00", 2)},  // no range test without "ni"
        {"u1F600", std::string("\xF6\x00", 2)},
        {"uni004a", ""},
        {"uni004A", std::string("\x00\x4A", 2)},
        {"uni", std::string("\x00\x00", 2)},
        {"u", std::string("\x00\x75", 2)},
        {"union", "\x22\x2A"},  // listed, so never read as digits
        {"xyz", std::string("\x00\x00", 2)},
        {"uniXYZ", ""},
        {"uXYZ", ""},
        {".notdef", ""},
        {"", ""},
        {"a__b", std::string("\x00\x61\x00\x62", 4)},
        {"_a_", std::string("\x00\x61", 2)},
        {"Euro.alt_2", "\x20\xAC"},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(GlyphNameToUnicode(c.name), c.units) << c.name;
}

TEST(GlyphNames, ParseUppercaseHex) {
    uint32_t value = 7;
    EXPECT_TRUE(ParseUppercaseHex("", value));
    EXPECT_EQ(value, 0u);
    EXPECT_TRUE(ParseUppercaseHex("09AF", value));
    EXPECT_EQ(value, 0x09AFu);
    EXPECT_TRUE(ParseUppercaseHex("123456789A", value));
    EXPECT_EQ(value, 0x3456789Au) << "the oldest digits are pushed out";
    // 5 differs from 0x12, the value of the digits before the bad one, so a partial result would
    // show.
    value = 5;
    EXPECT_FALSE(ParseUppercaseHex("12a", value));
    EXPECT_EQ(value, 5u) << "untouched on failure";
    EXPECT_FALSE(ParseUppercaseHex("G", value));
    EXPECT_FALSE(ParseUppercaseHex("-1", value));
}

TEST(GlyphNames, MacRomanCodes) {
    const MacRomanCodeMap& codes = MacRomanGlyphCodes();
    // 32 to 126 are 95 codes, and 128 to 255 without 202 are 127, which makes 222.
    EXPECT_EQ(codes.size(), 222u);
    EXPECT_EQ(codes.at("Euro"), 219);
    EXPECT_EQ(codes.at("apple"), 240);
    EXPECT_EQ(codes.at("space"), 32);
    EXPECT_EQ(codes.at("quotesingle"), 39);
    EXPECT_EQ(codes.at("grave"), 96);
    EXPECT_EQ(codes.at("Adieresis"), 128);
    EXPECT_EQ(codes.at("caron"), 255);
    EXPECT_EQ(codes.at("notequal"), 173);
    EXPECT_EQ(codes.at("lozenge"), 215);
    EXPECT_EQ(codes.at("Delta"), 198);
    EXPECT_EQ(codes.count("currency"), 0u);
    EXPECT_EQ(codes.count("nbspace"), 0u);

    // One name per code: every printable code but 202, and none twice.
    std::set<int> seen;
    for (const auto& [name, code] : codes)
        EXPECT_TRUE(seen.insert(code).second) << name;
    // Starts at 0 to catch control codes too. A code above 255 would take the place of an expected
    // one, since the map holds just 222.
    for (int code = 0; code < 256; ++code) {
        const bool expected = (code >= 32 && code <= 126) || (code >= 128 && code != 202);
        EXPECT_EQ(seen.count(code) == 1, expected) << code;
    }
}

}  // namespace
}  // namespace Core
