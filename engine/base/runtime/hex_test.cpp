/*
 * Checks decoding, single digit values and encoding. The decoding table runs through both output
 * types, string and byte vector, and the encoder is also checked by decoding its own output.
 */
#include "engine/base/runtime/hex.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace Core {
namespace {

TEST(HexDecode, Cases) {
    struct Case {
        const char* text;
        bool ok;
        std::string bytes;
    };
    // The entry with a zero byte gives its length of 3, since a string built from the bare literal
    // would stop at that byte.
    const Case cases[] = {
        {"4E6F>", true, "\x4E\x6F"},
        {"4E6F>\n", true, "\x4E\x6F"},
        {"4e 6f", true, "\x4E\x6F"},
        {"4E6", false, ""},
        {"4E6>", false, ""},
        {">", false, ""},
        {"", false, ""},
        {"4E>6F", true, "\x4E"},  // the data ends at the first '>'
        {"00ff\r\n\tA0", true, std::string("\x00\xff\xa0", 3)},
        {"  ", true, ""},      // only skipped characters
        {"4G", true, "\x57"},  // 'G' counts as its code minus '0'
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Old content must be replaced in the successful cases and cleared in the failed ones.
        std::string bytes = "previous";
        EXPECT_EQ(HexDecode(c.text, std::strlen(c.text), bytes), c.ok);
        EXPECT_EQ(bytes, c.bytes);
        std::vector<uint8_t> vec;
        EXPECT_EQ(HexDecode(c.text, std::strlen(c.text), vec), c.ok);
        EXPECT_EQ(std::string(vec.begin(), vec.end()), c.bytes);
    }
}

TEST(HexDecode, LengthBoundsTheText) {
    std::string bytes;
    // Four digits are there but the length allows two, so one byte comes out.
    EXPECT_TRUE(HexDecode("4E6F", 2, bytes));
    EXPECT_EQ(bytes, "\x4E");
    EXPECT_TRUE(HexDecode(nullptr, 0, bytes));
    EXPECT_TRUE(bytes.empty());
    // Null with a length is an error, while null without one is empty input.
    EXPECT_FALSE(HexDecode(nullptr, 4, bytes));
}

TEST(HexDigitValue, Values) {
    EXPECT_EQ(HexDigitValue('0'), 0);
    EXPECT_EQ(HexDigitValue('9'), 9);
    EXPECT_EQ(HexDigitValue('a'), 10);
    EXPECT_EQ(HexDigitValue('F'), 15);
    EXPECT_EQ(HexDigitValue('\0'), 0);
    EXPECT_EQ(HexDigitValue('G'), 'G' - '0');
}

TEST(HexEncode, LowerCaseDigitPairs) {
    std::string text;
    EXPECT_TRUE(HexEncode(std::string("\x0a\xff\x00\x4e", 4), text));
    EXPECT_EQ(text, "0aff004e");
    std::string round;
    EXPECT_TRUE(HexDecode(text, round));
    EXPECT_EQ(round, std::string("\x0a\xff\x00\x4e", 4));

    EXPECT_FALSE(HexEncode(nullptr, 3, text));
    EXPECT_FALSE(HexEncode("x", 0, text));
    // The text held eight digits before the refused calls, which have cleared it.
    EXPECT_TRUE(text.empty());
}

}  // namespace
}  // namespace Core
