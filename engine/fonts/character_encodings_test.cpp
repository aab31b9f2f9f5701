/*
 * Checks the encoding data, the two record parsers and the code converters built on them. The
 * parameterised suite compares each built-in table with known counts, end codes and sample values,
 * going through the process-wide instance. The parser tests feed small hand-made byte strings to
 * the static readers, so they depend on no resource. The converter tests then look up codes for
 * each FreeType encoding, including those that must be refused.
 */
#include "engine/fonts/character_encodings.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "common/resources/encoding_resources.h"
#include "engine/fonts/code_converter.h"

namespace Core {
namespace {

// The span only views the string's bytes, so the string must outlive the call that reads it. A
// temporary passed inside an expectation lives until that full expression ends, which is long
// enough because the parsers copy what they keep.
std::span<const uint8_t> Span(const std::string& bytes) {
    return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
}

// What one table must hold: the number of 6-byte records in its data, its lowest and highest code,
// and some code and value pairs to look up.
struct TableCase {
    const char16_t* name;
    size_t records;
    uint32_t firstCode;
    uint32_t lastCode;
    std::vector<std::pair<uint32_t, uint16_t>> samples;
};

// GoogleTest finds this overload by argument-dependent lookup and shows the encoding's name for a
// failing case. Each unit is narrowed to a char, so names have to be ASCII.
void PrintTo(const TableCase& c, std::ostream* out) {
    for (const char16_t* p = c.name; *p != 0; ++p)
        *out << static_cast<char>(*p);
}

class CodeTables : public ::testing::TestWithParam<TableCase> {};

TEST_P(CodeTables, HoldTheirCharacterSet) {
    const TableCase& c = GetParam();
    const CodeTable* table = CharacterEncodings::Instance()->Table(c.name);
    ASSERT_NE(table, nullptr);
    // This and the next check work together: the byte count rules out a partial record at the end,
    // and an equal number of entries rules out a repeated code, which would overwrite an earlier
    // one. For 148 records the block must be 888 bytes.
    EXPECT_EQ(FindEncodingResource(c.name).size(), c.records * 6);
    ASSERT_EQ(table->size(), c.records);
    // The map is ordered by code, so its first and last keys are the lowest and highest codes.
    EXPECT_EQ(table->begin()->first, c.firstCode);
    EXPECT_EQ(table->rbegin()->first, c.lastCode);
    for (const auto& [code, value] : c.samples) {
        const auto found = table->find(code);
        // Has to be an assertion that stops the test, since the next check dereferences the
        // iterator.
        ASSERT_NE(found, table->end()) << std::hex << code;
        EXPECT_EQ(found->second, value) << std::hex << code;
    }
}

// The 0xFFFD samples of Big5 pin codes that are present but map to the replacement character. They
// differ from absent codes, which a converter passes through unchanged.
INSTANTIATE_TEST_SUITE_P(
    CharacterEncodings, CodeTables,
    ::testing::Values(
        TableCase{u"AdobeStandardEncoding",
                  148,
                  0x20,
                  0xFB,
                  {{0x41, 0x41}, {0xA4, 0x2044}, {0xB7, 0x2219}, {0xE1, 0x00C6}, {0xFB, 0xDF}}},
        TableCase{u"AdobeExpertEncoding",
                  165,
                  0x20,
                  0xFF,
                  {{0x21, 0xF721}, {0x56, 0xFB00}, {0xBD, 0xBD}, {0xFF, 0xF7FF}}},
        TableCase{u"AdobeLatin1Encoding",
                  162,
                  0x20,
                  0xD4,
                  {{0x90, 0x0131}, {0x9F, 0x030C}, {0xD4, 0xD4}}},
        TableCase{u"MSSymbolEncoding",
                  162,
                  0x20,
                  0xF5,
                  {{0x22, 0x2200}, {0x41, 0x0391}, {0xE0, 0x25CA}, {0xF5, 0x2321}}},
        TableCase{u"AppleRomanEncoding",
                  222,
                  0x20,
                  0xFF,
                  {{0x80, 0x00C4}, {0xDB, 0x00A4}, {0xEF, 0x00D4}, {0xF1, 0x00D2}}},
        TableCase{
            u"SJISEncoding",
            7915,
            0x00,
            0xFC4B,
            {{0x41, 0x41}, {0xB1, 0xFF71}, {0x8160, 0xFF5E}, {0x8740, 0x2460}, {0xFC4B, 0x9ED1}}},
        TableCase{u"WansungEncoding",
                  17176,
                  0x00,
                  0xFDFE,
                  {{0x8141, 0xAC02}, {0xB0A1, 0xAC00}, {0xFDFE, 0x8A70}}},
        TableCase{u"JohabEncoding",
                  17141,
                  0x20,
                  0xF9FE,
                  {{0x5C, 0x20A9}, {0x41, 0x41}, {0x8861, 0xAC00}, {0x8442, 0x3131}}},
        TableCase{u"Big5Encoding",
                  13710,
                  0xA140,
                  0xF9D5,
                  {{0xA140, 0x3000}, {0xA15A, 0xFFFD}, {0xA2CE, 0xFFFD}, {0xF9D5, 0x9F98}}},
        TableCase{u"GB2312Encoding",
                  7445,
                  0x2121,
                  0x777E,
                  {{0x2121, 0x3000}, {0x212C, 0x2225}, {0x777E, 0x9F44}}}));

// Comparing shared pointers compares addresses, so this fails if a second object is made.
TEST(CharacterEncodings, OneInstanceForTheProcess) {
    EXPECT_EQ(CharacterEncodings::Instance(), CharacterEncodings::Instance());
}

TEST(CharacterEncodings, TableNamesAreExactInTheCacheButNotInTheData) {
    CharacterEncodings& encodings = *CharacterEncodings::Instance();
    const CodeTable* mixed = encodings.Table(u"MSSymbolEncoding");
    const CodeTable* capitals = encodings.Table(u"MSSYMBOLENCODING");
    // The cache key is the exact name, so the second spelling gets its own entry, parsed again
    // from the same data: different addresses, equal contents.
    EXPECT_NE(mixed, capitals);
    EXPECT_EQ(*mixed, *capitals);
    EXPECT_EQ(encodings.Table(u"MSSymbolEncoding"), mixed) << "a table stays where it is";
    const CodeTable* missing = encodings.Table(u"NoSuchEncoding");
    EXPECT_TRUE(missing->empty());
    // With an empty table the code passes through, cut to 16 bits: 0x12345 becomes 0x2345.
    EXPECT_EQ(MapCodeConverter(missing).Convert(0x12345), 0x2345);
}

TEST(CharacterEncodings, GlyphList) {
    const GlyphNameList& list = CharacterEncodings::Instance()->GlyphList();
    // The 4200 names of the list and the TeX fonts' names it lacks.
    EXPECT_GT(list.size(), 4200u);
    EXPECT_EQ(list.at("angbracketleft"), 0x27E8);
    EXPECT_EQ(list.at("parenleftbigg"), 0x28);
    EXPECT_EQ(list.at("summationdisplay"), 0x2211);
    EXPECT_EQ(list.at("csquotedblright"), 0x201C);
    EXPECT_EQ(list.at("heart"), 0x2665) << "a listed name keeps its value";
    // Names sort by byte value, so capitals come before small letters and "A" leads the list.
    EXPECT_EQ(list.begin()->first, "A");
    EXPECT_EQ(list.rbegin()->first, "zukatakana");
    // controlLF is worth sampling because its value, 0x0A, is also the byte that ends a record.
    const std::vector<std::pair<std::string, uint16_t>> samples{
        {"A", 0x41},         {"AE", 0xC6},           {"Euro", 0x20AC}, {"afii10017", 0x0410},
        {"controlLF", 0x0A}, {"zukatakana", 0x30BA}, {"space", 0x20},  {"quotedbl", 0x22}};
    for (const auto& [name, value] : samples) {
        const auto found = list.find(name);
        ASSERT_NE(found, list.end()) << name;
        EXPECT_EQ(found->second, value) << name;
    }
}

TEST(CharacterEncodings, GlyphNameListFindsNamesAndTheFirstNameOfAValue) {
    const GlyphNameList list(GlyphNameMap{{"Alpha", 0x0391},
                                          {"a", 0x61},
                                          {"space", 0x20},
                                          {"nbspace", 0xA0},
                                          {"spacehackarabic", 0x20}});
    EXPECT_EQ(list.size(), 5u);
    EXPECT_EQ(list.at("spacehackarabic"), 0x20);
    // A mere prefix of "space" must not match; only whole names do.
    EXPECT_EQ(list.find("spac"), list.end());
    EXPECT_EQ(list.find(""), list.end());
    EXPECT_THROW((void)list.at("b"), std::out_of_range);
    // In name order, as the map had them.
    EXPECT_EQ(list.begin()->first, "Alpha");
    EXPECT_EQ(list.rbegin()->first, "spacehackarabic");
    // Stops the test on null, as the next line dereferences the result.
    ASSERT_NE(list.FirstOfValue(0x20), nullptr);
    // Two names share 0x20; the one that comes first in name order wins, and "space" sorts before
    // "spacehackarabic".
    EXPECT_EQ(list.FirstOfValue(0x20)->first, "space");
    EXPECT_EQ(list.FirstOfValue(0x391)->first, "Alpha");
    // 0x62 lies between the stored values 0x61 and 0xA0, so a search that settled for the nearest
    // value would be caught here.
    EXPECT_EQ(list.FirstOfValue(0x62), nullptr);
    EXPECT_EQ(GlyphNameList().find("a"), GlyphNameList().end());
    EXPECT_EQ(GlyphNameList().FirstOfValue(0x61), nullptr);
    // Of the whole list: the space has two names.
    EXPECT_EQ(CharacterEncodings::Instance()->GlyphList().FirstOfValue(0x20)->first, "space");
}

TEST(CharacterEncodings, GlyphListRecordForms) {
    using namespace std::string_literals;
    // Two-byte values, among them one whose low byte is the newline; a one-byte value followed
    // by another record; a repeated name keeps the later value; a name without "=" ends it.
    const std::string data =
        "controlLF=\x00\x0a\n"s + "one=\x41\n"s + "two=\x30\x42\n"s + "two=\x30\x43\n"s + "tail"s;
    // The s suffix on the literals keeps the zero byte in the first record; a plain C string would
    // stop there.
    const GlyphNameMap list = CharacterEncodings::ReadGlyphList(Span(data));
    const GlyphNameMap expected{{"controlLF", 0x000A}, {"one", 0x41}, {"two", 0x3043}};
    EXPECT_EQ(list, expected);
    // The newline is the last byte, so nothing follows to make it part of the value.
    EXPECT_EQ(CharacterEncodings::ReadGlyphList(Span("last=\x41\n"s)),
              (GlyphNameMap{{"last", 0x41}}));
    // Nothing comes after "=", so the record is dropped.
    EXPECT_EQ(CharacterEncodings::ReadGlyphList(Span("cut=")), GlyphNameMap{});
    // One value byte without a closing newline still makes an entry.
    EXPECT_EQ(CharacterEncodings::ReadGlyphList(Span("cut=\x41"s)), (GlyphNameMap{{"cut", 0x41}}));
}

TEST(CharacterEncodings, CodeTableRecords) {
    using namespace std::string_literals;
    // Three whole records and two stray bytes, 20 in all. Bytes 40 81 00 00 give code 0x8140 and
    // 00 30 give value 0x3000; the third record replaces 0x42 with 0x43 for code 0x41.
    const std::string data = "\x41\x00\x00\x00\x42\x00"s + "\x40\x81\x00\x00\x00\x30"s +
                             "\x41\x00\x00\x00\x43\x00"s + "\x01\x02"s;
    const CodeTable expected{{0x41, 0x43}, {0x8140, 0x3000}};
    EXPECT_EQ(CharacterEncodings::ReadCodeTable(Span(data)), expected);
}

// --- Converters ----------------------------------------------------------------------------

TEST(CodeConverter, ConvertsThroughTheTableOfTheEncoding) {
    // Converted values have 16 bits, so a code above U+FFFF loses its upper part: 0x1F600 becomes
    // 0xF600.
    EXPECT_EQ(CreateCodeConverter(FT_ENCODING_UNICODE)->Convert(0x1F600), 0xF600);
    const auto symbol = CreateCodeConverter(FT_ENCODING_MS_SYMBOL);
    EXPECT_EQ(symbol->Convert(0x22), 0x2200);
    EXPECT_EQ(symbol->Convert(0x41), 0x0391);
    EXPECT_EQ(symbol->Convert(0xF022), 0xF022) << "codes the table lacks pass through";
    EXPECT_EQ(CreateCodeConverter(FT_ENCODING_BIG5)->Convert(0xA140), 0x3000);
    EXPECT_EQ(CreateCodeConverter(FT_ENCODING_SJIS)->Convert(0x41), 0x41);
    EXPECT_EQ(CreateCodeConverter(FT_ENCODING_PRC)->Convert(0x212C), 0x2225);
    EXPECT_EQ(CreateCodeConverter(FT_ENCODING_WANSUNG)->Convert(0xB0A1), 0xAC00);
    EXPECT_EQ(CreateCodeConverter(FT_ENCODING_JOHAB)->Convert(0x8861), 0xAC00);
    EXPECT_EQ(CreateCodeConverter(FT_ENCODING_ADOBE_STANDARD)->Convert(0xAE), 0xFB01);
    EXPECT_EQ(CreateCodeConverter(FT_ENCODING_ADOBE_EXPERT)->Convert(0x56), 0xFB00);
    EXPECT_EQ(CreateCodeConverter(FT_ENCODING_ADOBE_LATIN_1)->Convert(0x90), 0x0131);
    EXPECT_EQ(CreateCodeConverter(FT_ENCODING_APPLE_ROMAN)->Convert(0xDB), 0x00A4);
}

TEST(CodeConverter, EncodingsWithoutATableFail) {
    for (FT_Encoding encoding :
         {FT_ENCODING_ADOBE_CUSTOM, FT_ENCODING_OLD_LATIN_2, FT_ENCODING_NONE}) {
        try {
            // The failure below is reached only when nothing is thrown. An exception that is not a
            // std::runtime_error leaves the loop and fails the test as well.
            CreateCodeConverter(encoding);
            ADD_FAILURE() << "no error for " << encoding;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "bad font encoding");
        }
    }
}

}  // namespace
}  // namespace Core
