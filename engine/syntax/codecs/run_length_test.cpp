/*
 * Checks the RunLength codec against hand-written vectors, then against itself. The decode vectors
 * go through both the span and the pointer form, which must agree, while the encode vectors pin
 * the exact bytes, so another valid encoding of the same data would fail. The round trip covers
 * longer mixed input that no vector spells out.
 */
#include "engine/syntax/codecs/run_length.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/syntax/codecs/codec_test_util.h"

namespace {

using CodecTest::Bytes;

// When ok is false, expected has to be empty, since the test compares the output after failures
// too.
struct DecodeCase {
    std::string name;
    Bytes input;
    bool ok;
    Bytes expected;
};

class RunLengthDecode : public testing::TestWithParam<DecodeCase> {};

TEST_P(RunLengthDecode, Vectors) {
    const DecodeCase& c = GetParam();
    Core::MallocBuffer out;
    EXPECT_EQ(Core::DecodeRunLength(c.input, out), c.ok);
    EXPECT_EQ(CodecTest::ToBytes(out), c.expected);

    // The C-style form hands out the same bytes, and nothing on failure.
    uint8_t* raw = reinterpret_cast<uint8_t*>(1);
    // Both outputs start at values that no result has, so a failing decode passes only if it
    // overwrites them with null and 0.
    int32_t rawSize = -1;
    EXPECT_EQ(
        Core::DecodeRunLength(c.input.data(), static_cast<int32_t>(c.input.size()), &raw, &rawSize),
        c.ok);
    EXPECT_EQ(Bytes(raw, raw + rawSize), c.expected);
    EXPECT_EQ(raw == nullptr, c.expected.empty());
    std::free(raw);
}

// The cut inputs differ in outcome: 0x05 asks for six literal bytes and succeeds with the two that
// are there, while 0xFE without its byte yields nothing and so fails.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunLengthDecode,
    testing::Values(DecodeCase{"Literal", {0x01, 0x41, 0x42, 0x80}, true, {0x41, 0x42}},
                    DecodeCase{"Run", {0xFE, 0x41, 0x80}, true, {0x41, 0x41, 0x41}},
                    DecodeCase{"EndMarkerAlone", {0x80}, false, {}},
                    DecodeCase{"EndMarkerFirst", {0x80, 0x01, 0x41, 0x42}, false, {}},
                    DecodeCase{"Empty", {}, false, {}},
                    DecodeCase{"StopsAtEndMarker", {0x00, 0x41, 0x80, 0xFE, 0x42}, true, {0x41}},
                    DecodeCase{"NoEndMarker", {0x00, 0x41, 0xFF, 0x42}, true, {0x41, 0x42, 0x42}},
                    DecodeCase{"LiteralCutByEndOfInput", {0x05, 0x41, 0x42}, true, {0x41, 0x42}},
                    DecodeCase{"RunWithoutItsByte", {0xFE}, false, {}},
                    DecodeCase{"LongestRun", {0x81, 0x07, 0x80}, true, Bytes(128, 0x07)}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return info.param.name; });

struct EncodeCase {
    std::string name;
    Bytes input;
    Bytes expected;
};

class RunLengthEncode : public testing::TestWithParam<EncodeCase> {};

TEST_P(RunLengthEncode, Vectors) {
    const EncodeCase& c = GetParam();
    Core::MallocBuffer out;
    ASSERT_TRUE(Core::EncodeRunLength(c.input, out));
    EXPECT_EQ(CodecTest::ToBytes(out), c.expected);
}

// The values 0 to 128 are all different, so no run can form and only the 128-byte limit splits the
// literal.
Bytes Literal129() {
    Bytes out;
    for (int i = 0; i < 129; ++i) {
        out.push_back(static_cast<uint8_t>(i));
    }
    return out;
}

// 0x7F heads the first 128 bytes and 0x00 the single one left over. That byte has the value 128,
// the same as the end marker after it, but is read as data because a length byte precedes it.
Bytes Literal129Encoded() {
    Bytes out{0x7F};
    for (int i = 0; i < 128; ++i) {
        out.push_back(static_cast<uint8_t>(i));
    }
    out.insert(out.end(), {0x00, 128, 0x80});
    return out;
}

// 130 equal bytes split into runs of 128 (0x81) and 2 (0xFF); with 129 the one left over becomes a
// literal, because a run needs two bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunLengthEncode,
    testing::Values(
        EncodeCase{"RunThenLiteral", {0x41, 0x41, 0x42}, {0xFF, 0x41, 0x00, 0x42, 0x80}},
        EncodeCase{"RunLongerThan128", Bytes(130, 0x41), {0x81, 0x41, 0xFF, 0x41, 0x80}},
        EncodeCase{"SingleByteAfterRun", Bytes(129, 0x41), {0x81, 0x41, 0x00, 0x41, 0x80}},
        EncodeCase{"OneByte", {0x09}, {0x00, 0x09, 0x80}},
        EncodeCase{"LiteralEndsBeforeRun", {1, 2, 3, 3}, {0x01, 1, 2, 0xFF, 3, 0x80}},
        EncodeCase{"LiteralOf129", Literal129(), Literal129Encoded()}),
    [](const testing::TestParamInfo<EncodeCase>& info) { return info.param.name; });

TEST(RunLengthEncode, EmptyOrNullInputFails) {
    Core::MallocBuffer out;
    EXPECT_FALSE(Core::EncodeRunLength(Bytes{}, out));
    uint8_t* raw = nullptr;
    int32_t size = 0;
    // A null pointer must be refused even with a positive size.
    EXPECT_FALSE(Core::EncodeRunLength(nullptr, 5, &raw, &size));
    EXPECT_EQ(raw, nullptr);
    EXPECT_FALSE(
        Core::DecodeRunLength(reinterpret_cast<const uint8_t*>("\x00\x41\x80"), -1, &raw, &size));
}

// Sizes go from 998 to 19941 bytes, and the seed in the message is enough to reproduce a failure.
// The size check holds the encoder to the bound it allocates by.
TEST(RunLengthRoundTrip, DecodeOfEncodeGivesTheInput) {
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        const Bytes input = CodecTest::MixedRandomBytes(1 + seed * 997, seed);
        Core::MallocBuffer encoded;
        ASSERT_TRUE(Core::EncodeRunLength(input, encoded));
        EXPECT_LE(encoded.Size(), 2 * input.size() + 1);
        Core::MallocBuffer decoded;
        ASSERT_TRUE(Core::DecodeRunLength(encoded.Span(), decoded));
        EXPECT_EQ(CodecTest::ToBytes(decoded), input) << "seed " << seed;
    }
}

}  // namespace
