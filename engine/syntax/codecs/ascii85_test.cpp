#include "engine/syntax/codecs/ascii85.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/syntax/codecs/codec_test_util.h"

namespace {

using CodecTest::Bytes;
using CodecTest::ToBytes;

struct DecodeCase {
    std::string name;
    std::string input;
    bool ok;
    Bytes expected;
};

class ASCII85Decode : public testing::TestWithParam<DecodeCase> {};

TEST_P(ASCII85Decode, Vectors) {
    const DecodeCase& c = GetParam();
    Core::MallocBuffer out;
    EXPECT_EQ(Core::DecodeASCII85(ToBytes(c.input), out), c.ok);
    EXPECT_EQ(ToBytes(out), c.expected);

    uint8_t* raw = nullptr;
    int32_t rawSize = -1;
    EXPECT_EQ(Core::DecodeASCII85(reinterpret_cast<const uint8_t*>(c.input.data()),
                                  static_cast<int32_t>(c.input.size()), &raw, &rawSize),
              c.ok);
    EXPECT_EQ(Bytes(raw, raw + rawSize), c.expected);
    std::free(raw);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ASCII85Decode,
    testing::Values(DecodeCase{"Zero", "z~>", true, Bytes(4, 0)},
                    DecodeCase{"GroupThenZero", "!!!!!z~>", true, Bytes(8, 0)},
                    DecodeCase{"ZeroInsideGroup", "!!!!z~>", false, {}},
                    DecodeCase{"ZeroInsideGroupKeepsEarlierBytes", "z!!z~>", false, Bytes(4, 0)},
                    DecodeCase{"PartialTwoDigits", "!!~>", true, {0}},
                    DecodeCase{"FullGroup", "9jqo^~>", true, ToBytes("Man ")},
                    DecodeCase{"PartialTwoDigitsOneByte", "9jqo^B`~>", true, ToBytes("Man i")},
                    DecodeCase{"PartialFourDigits", "9jqo^BlbB~>", true, ToBytes("Man is ")},
                    DecodeCase{"PartialThreeDigits", "9jqo^Bla~>", true, ToBytes("Man is")},
                    DecodeCase{"SingleDigitWritesNothing", "9jqo^B~>", true, ToBytes("Man ")},
                    DecodeCase{"WhiteSpaceSkipped", "9j\nqo\r^ \t\f", true, ToBytes("Man ")},
                    DecodeCase{"NulSkipped", std::string("9jq\0o^~>", 8), true, ToBytes("Man ")},
                    DecodeCase{"NoEndMarker", "9jqo^Bl", true, ToBytes("Man ")},
                    DecodeCase{"WhiteSpaceAfterMarker", "z~>\r\n ", true, Bytes(4, 0)},
                    DecodeCase{"GarbageAfterMarker", "z~>x", false, Bytes(4, 0)},
                    DecodeCase{"TildeAtEnd", "z~", false, Bytes(4, 0)},
                    DecodeCase{"TildeWithoutBracket", "z~x>", false, Bytes(4, 0)},
                    DecodeCase{"ByteOutsideAlphabet", "zv", false, Bytes(4, 0)},
                    DecodeCase{"Empty", "", true, {}},
                    // Five "u" exceed 32 bits and wrap, as 32-bit arithmetic does.
                    DecodeCase{"OverflowingGroupWraps", "uuuuu~>", true, {0x08, 0x78, 0x0E, 0xC4}}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return info.param.name; });

struct EncodeCase {
    std::string name;
    Bytes input;
    std::string expected;
};

class ASCII85Encode : public testing::TestWithParam<EncodeCase> {};

TEST_P(ASCII85Encode, Vectors) {
    const EncodeCase& c = GetParam();
    Core::MallocBuffer out;
    ASSERT_TRUE(Core::EncodeASCII85(c.input, out));
    EXPECT_EQ(out.ToString(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ASCII85Encode,
                         testing::Values(EncodeCase{"FourZeros", Bytes(4, 0), "z~>"},
                                         EncodeCase{"OneZero", Bytes(1, 0), "!!~>"},
                                         // A partial group of zeros is never written as "z".
                                         EncodeCase{"ThreeZeros", Bytes(3, 0), "!!!!~>"},
                                         EncodeCase{"Text", ToBytes("Man is"), "9jqo^Bla~>"}),
                         [](const testing::TestParamInfo<EncodeCase>& info) {
                             return info.param.name;
                         });

TEST(ASCII85Encode, LinesOfHundredCharacters) {
    Bytes input(400, 0xFF);  // 100 groups of five characters
    Core::MallocBuffer out;
    ASSERT_TRUE(Core::EncodeASCII85(input, out));
    const std::string text = out.ToString();
    ASSERT_EQ(text.size(), 500u + 5u + 2u);
    for (size_t line = 0; line < 5; ++line) {
        EXPECT_EQ(text[line * 101 + 100], '\n') << "line " << line;
        EXPECT_EQ(text.substr(line * 101, 100).find('\n'), std::string::npos);
    }
    EXPECT_EQ(text.substr(text.size() - 2), "~>");
}

TEST(ASCII85Encode, EmptyOrNullInputFails) {
    Core::MallocBuffer out;
    EXPECT_FALSE(Core::EncodeASCII85(Bytes{}, out));
    uint8_t* raw = nullptr;
    int32_t size = 0;
    EXPECT_FALSE(Core::EncodeASCII85(nullptr, 4, &raw, &size));
    EXPECT_FALSE(Core::EncodeASCII85(reinterpret_cast<const uint8_t*>("abcd"), 4, nullptr, &size));
}

TEST(ASCII85RoundTrip, DecodeOfEncodeGivesTheInput) {
    for (uint32_t seed = 1; seed <= 24; ++seed) {
        const Bytes input = CodecTest::MixedRandomBytes(seed * 131 + seed % 4, seed);
        Core::MallocBuffer encoded;
        ASSERT_TRUE(Core::EncodeASCII85(input, encoded));
        Core::MallocBuffer decoded;
        ASSERT_TRUE(Core::DecodeASCII85(encoded.Span(), decoded));
        EXPECT_EQ(ToBytes(decoded), input) << "seed " << seed;
    }
}

}  // namespace
