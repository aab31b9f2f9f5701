#include "engine/syntax/codecs/predictor_filter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using Core::PredictorParams;

// A predictor over a plain byte vector: GetByte is the only raw source, so the base class's
// own block reader is what feeds the rows.
class BytesFilter : public Core::CPredictor_Filter {
public:
    BytesFilter(const PredictorParams& params, Bytes data)
        : CPredictor_Filter(params), data_(std::move(data)) {}

    int32_t GetByte() override { return position_ < data_.size() ? data_[position_++] : -1; }

    Bytes ReadAllBulk() {
        Bytes out;
        uint8_t block[7];  // an odd size, so that reads straddle rows
        for (size_t got; (got = Read(block, sizeof block)) > 0;) {
            out.insert(out.end(), block, block + got);
        }
        return out;
    }

    Bytes ReadAllBytewise() {
        Bytes out;
        for (int32_t c; (c = NextByte()) >= 0;) {
            out.push_back(static_cast<uint8_t>(c));
        }
        return out;
    }

private:
    Bytes data_;
    size_t position_ = 0;
};

Bytes DecodeBoth(const PredictorParams& params, const Bytes& input) {
    BytesFilter bulk(params, input);
    BytesFilter bytewise(params, input);
    Bytes a = bulk.ReadAllBulk();
    Bytes b = bytewise.ReadAllBytewise();
    EXPECT_EQ(a, b) << "block and byte reads disagree";
    return a;
}

struct PredictorCase {
    std::string name;
    PredictorParams params;
    Bytes input;
    Bytes expected;
};

class PredictorVectors : public testing::TestWithParam<PredictorCase> {};

TEST_P(PredictorVectors, DecodesToExpectedBytes) {
    const PredictorCase& c = GetParam();
    EXPECT_EQ(DecodeBoth(c.params, c.input), c.expected);
}

// PNG predictor with one 8-bit sample per pixel, three columns, one tag per row.
const PredictorParams kPng3{12, 1, 8, 3};

INSTANTIATE_TEST_SUITE_P(
    Rows, PredictorVectors,
    testing::Values(
        PredictorCase{
            "UpAddsTheRowAbove", kPng3, {2, 1, 2, 3, 2, 10, 10, 10}, {1, 2, 3, 11, 12, 13}},
        PredictorCase{"TagSevenCopies", kPng3, {2, 1, 2, 3, 7, 9, 8, 7}, {1, 2, 3, 9, 8, 7}},
        // Every PNG method in turn, sums modulo 256 (values checked by hand).
        PredictorCase{
            "AllPngMethods",
            {15, 1, 8, 3},
            {0, 10, 20, 30, 1, 1, 2,   3, 2, 250, 250, 250,
             3, 10, 10, 10, 4, 1, 200, 3, 4, 100, 0,   50},
            {10, 20, 30, 1, 3, 6, 251, 253, 0, 135, 204, 112, 136, 148, 115, 236, 236, 30}},
        // left 150 > upLeft 100 > up 50: Paeth picks the upper-left byte.
        PredictorCase{
            "PaethPicksUpperLeft", {12, 1, 8, 2}, {0, 100, 50, 4, 50, 5}, {100, 50, 150, 105}},
        // A tie between up and upper-left goes to up.
        PredictorCase{
            "PaethTieGoesToUp", {12, 1, 8, 2}, {0, 100, 80, 4, 10, 1}, {100, 80, 110, 81}},
        // Two bytes per pixel: Sub adds the byte one pixel to the left.
        PredictorCase{"SubWithTwoBytePixels", {12, 2, 8, 2}, {1, 1, 2, 3, 4}, {1, 2, 4, 6}},
        PredictorCase{
            "TiffEightBit", {2, 3, 8, 2}, {10, 20, 30, 1, 1, 1}, {10, 20, 30, 11, 21, 31}},
        PredictorCase{"TiffOneBit", {2, 1, 1, 16}, {0x80, 0x00}, {0xFF, 0xFF}},
        // 16-bit samples are big-endian and carry into the high byte.
        PredictorCase{
            "TiffSixteenBit", {2, 1, 16, 2}, {0x00, 0xFF, 0x00, 0x01}, {0x00, 0xFF, 0x01, 0x00}},
        // 4-bit: samples 1 2 3 (and a pad nibble that stays) -> 1 3 6.
        PredictorCase{"TiffFourBitKeepsPadding", {2, 1, 4, 3}, {0x12, 0x3F}, {0x13, 0x6F}},
        PredictorCase{"ColumnsZeroDropsThePredictor", {12, 1, 8, 0}, {2, 1, 2, 3}, {2, 1, 2, 3}},
        PredictorCase{"NegativeColorsDropThePredictor", {12, -1, 8, 3}, {2, 1, 2, 3}, {2, 1, 2, 3}},
        // columns x colors x bits does not fit in 31 bits.
        PredictorCase{
            "OverflowingRowDropsThePredictor", {12, 4, 8, 0x4000000}, {2, 1, 2}, {2, 1, 2}},
        // A last row cut after two of its three bytes keeps the third byte of the row above.
        PredictorCase{"ShortLastRow", kPng3, {2, 1, 2, 3, 2, 5, 6}, {1, 2, 3, 6, 8, 3}},
        // A tag byte with no data after it ends the data without a row.
        PredictorCase{"TagWithoutData", kPng3, {2, 1, 2, 3, 2}, {1, 2, 3}},
        PredictorCase{"EmptyInput", kPng3, {}, {}},
        // Predictors other than 1, 2 and the PNG ones frame rows but leave bytes alone.
        PredictorCase{
            "UnknownPredictorPassesRows", {5, 1, 8, 3}, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5, 3}}),
    [](const testing::TestParamInfo<PredictorCase>& info) { return info.param.name; });

TEST(PredictorParameters, ValidityRules) {
    EXPECT_TRUE(Core::CPredictor_Filter::ValidParameters(3, 1, 8));
    EXPECT_FALSE(Core::CPredictor_Filter::ValidParameters(0, 1, 8));
    EXPECT_FALSE(Core::CPredictor_Filter::ValidParameters(3, 0, 8));
    EXPECT_FALSE(Core::CPredictor_Filter::ValidParameters(3, 1, 0));
    EXPECT_FALSE(Core::CPredictor_Filter::ValidParameters(3, INT32_MAX / 8, 8));
    // Fits in 31 bits but would need a row of a quarter of a gigabyte.
    EXPECT_FALSE(Core::CPredictor_Filter::ValidParameters(INT32_MAX / 8 - 1, 1, 8));
    EXPECT_TRUE(Core::CPredictor_Filter::ValidParameters(100000, 4, 16));

    EXPECT_FALSE(BytesFilter({1, 1, 8, 3}, {}).HasPredictor());
    EXPECT_TRUE(BytesFilter({12, 1, 8, 3}, {}).HasPredictor());
    EXPECT_FALSE(BytesFilter({12, 1, 8, 0}, {}).HasPredictor());
}

// Independent model of TIFF differencing: unpack every sample, add per component, repack.
Bytes TiffReference(const Bytes& input, int colors, int bits, int columns) {
    const size_t dataBytes = (static_cast<size_t>(columns) * colors * bits + 7) / 8;
    Bytes out;
    for (size_t start = 0; start + dataBytes <= input.size(); start += dataBytes) {
        std::vector<bool> bitsOfRow;
        for (size_t i = 0; i < dataBytes; ++i) {
            for (int b = 7; b >= 0; --b) {
                bitsOfRow.push_back((input[start + i] >> b) & 1);
            }
        }
        const int samples = columns * colors;
        std::vector<std::vector<bool>> values(samples);
        for (int s = 0; s < samples; ++s) {
            values[s].assign(bitsOfRow.begin() + s * bits, bitsOfRow.begin() + (s + 1) * bits);
        }
        for (int s = colors; s < samples; ++s) {
            bool carry = false;
            for (int b = bits - 1; b >= 0; --b) {
                const bool x = values[s][b];
                const bool y = values[s - colors][b];
                values[s][b] = x ^ y ^ carry;
                carry = (x && y) || (carry && (x != y));
            }
        }
        for (int s = 0; s < samples; ++s) {
            std::copy(values[s].begin(), values[s].end(), bitsOfRow.begin() + s * bits);
        }
        for (size_t i = 0; i < dataBytes; ++i) {
            uint8_t v = 0;
            for (int b = 0; b < 8; ++b) {
                v = static_cast<uint8_t>((v << 1) | bitsOfRow[i * 8 + b]);
            }
            out.push_back(v);
        }
    }
    return out;
}

TEST(TiffPredictor, MatchesAnIndependentModelForEveryBitDepth) {
    std::mt19937 random(7);
    for (int bits : {1, 2, 4, 8, 16, 3, 5, 12, 24, 32, 40}) {
        for (int colors : {1, 3, 4}) {
            const int columns = 7;
            const size_t dataBytes = (static_cast<size_t>(columns) * colors * bits + 7) / 8;
            Bytes input(dataBytes * 3);
            for (auto& b : input) {
                b = static_cast<uint8_t>(random());
            }
            EXPECT_EQ(DecodeBoth({2, colors, bits, columns}, input),
                      TiffReference(input, colors, bits, columns))
                << "bits " << bits << " colors " << colors;
        }
    }
}

}  // namespace
