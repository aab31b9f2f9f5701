#include "engine/syntax/codecs/ccitt_fax_decoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Core::CCITTFaxDecoder;
using Bytes = std::vector<uint8_t>;

// Packs a string of '0' and '1' (spaces ignored) into bytes, most significant bit first,
// padding the last byte with zeros.
Bytes Bits(std::string_view text) {
    Bytes out;
    int used = 8;
    for (char c : text) {
        if (c == ' ') {
            continue;
        }
        if (used == 8) {
            out.push_back(0);
            used = 0;
        }
        if (c == '1') {
            out.back() |= static_cast<uint8_t>(0x80 >> used);
        }
        ++used;
    }
    return out;
}

constexpr std::string_view kEol = "000000000001";

struct Params {
    int32_t k = 0;
    int32_t columns = 8;
    int32_t rows = 0;
    bool blackIs1 = true;
    bool endOfBlock = true;
    bool endOfLine = false;
    bool byteAlign = false;
};

// The decoded rows, or nothing when decoding fails.
std::optional<Bytes> Decode(const Params& p, const Bytes& data) {
    CCITTFaxDecoder state;
    EXPECT_TRUE(CCITTFaxDecoder::Setup(p.columns, p.endOfLine, &state, p.k, p.byteAlign, p.rows,
                                       p.endOfBlock, p.blackIs1));
    uint8_t* out = reinterpret_cast<uint8_t*>(1);
    int32_t size = 99;
    const bool ok = CCITTFaxDecoder::DecodeAll(&state, data.data(),
                                               static_cast<int32_t>(data.size()), &out, &size);
    Bytes result(out, out + size);
    std::free(out);
    CCITTFaxDecoder::Release(&state);
    if (!ok) {
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(size, 0);
        return std::nullopt;
    }
    if (size == 0) {
        EXPECT_EQ(out, nullptr);
    }
    return result;
}

struct Case {
    const char* name;
    Params params;
    std::string bits;
    std::optional<Bytes> expected;  // nothing: decoding fails
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

class CcittCases : public ::testing::TestWithParam<Case> {};

TEST_P(CcittCases, DecodesToExpectedRows) {
    const Case& c = GetParam();
    const std::optional<Bytes> got = Decode(c.params, Bits(c.bits));
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.name;
    if (got) {
        EXPECT_EQ(*got, *c.expected) << c.name;
    }
}

// White 2, black 2, white 4 on 8 columns.
const std::string kRow = "0111 11 1011";
// The same row in two-dimensional codes against an identical reference row: V0 V0 V0.
const std::string kSameRow2D = "1 1 1";
// Horizontal mode, white 1, black 7: a row 01111111.
const std::string kW1B7 = "001 000111 00011";

std::string Repeat(std::string_view s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) {
        out += s;
    }
    return out;
}

Params P(int32_t k, int32_t columns = 8) {
    Params p;
    p.k = k;
    p.columns = columns;
    return p;
}

Params WithBlackIs0(Params p) {
    p.blackIs1 = false;
    return p;
}

Params WithRows(Params p, int32_t rows, bool endOfBlock) {
    p.rows = rows;
    p.endOfBlock = endOfBlock;
    return p;
}

Params WithAlign(Params p, bool endOfLine) {
    p.byteAlign = true;
    p.endOfLine = endOfLine;
    return p;
}

INSTANTIATE_TEST_SUITE_P(
    OneDimensional, CcittCases,
    ::testing::Values(
        Case{"row_black_is_1", P(0), kRow, Bytes{0x30}},
        Case{"row_black_is_0_inverts", WithBlackIs0(P(0)), kRow, Bytes{0xCF}},
        // Reaching the row's end completes it; the next code starts a new row.
        Case{"rows_without_eol", P(0), kRow + "1000 11 1000" + "1000 11 1000",
             Bytes{0x30, 0x18, 0x18}},
        // An end of line completes a short row, the rest of it white.
        Case{"eol_ends_short_row", P(0, 16), "0111 11" + std::string(kEol) + kRow,
             Bytes{0x30, 0x00, 0x30, 0x00}},
        Case{"fill_bits_before_eol", P(0), "0000000" + std::string(kEol) + kRow, Bytes{0x30}},
        // Six end-of-line codes end the image; five do not.
        Case{"six_eols_end", P(0), kRow + Repeat(kEol, 6) + kRow, Bytes{0x30}},
        Case{"five_eols_continue", P(0), kRow + Repeat(kEol, 5) + kRow, Bytes{0x30, 0x30}},
        // Data ending in the middle of a row still gives the row.
        Case{"data_ends_mid_row", P(0, 16), "0111 11", Bytes{0x30, 0x00}},
        Case{"data_ends_after_makeup", P(0, 200), "11011", Bytes(25, 0x00)},
        // Make-up plus terminating codes: white 64 + 3, black 64 + 2 on 133 columns.
        Case{"makeup_runs", P(0, 133), "11011 1000 0000001111 11",
             [] {
                 Bytes row(17, 0x00);
                 for (int x = 67; x < 133; ++x) {
                     row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
                 }
                 return row;
             }()},
        // Extended make-up 1792 and 2560 are shared by both colours.
        Case{"extended_makeup_white", P(0, 1792), "00000001000 00110101", Bytes(224, 0x00)},
        Case{"extended_makeup_black", P(0, 2560), "00110101 000000011111 0000110111",
             Bytes(320, 0xFF)},
        Case{"run_past_columns_fails", P(0, 1728), "010011011 000111", std::nullopt},
        Case{"run_of_columns_fits", P(0, 1728), "010011011 00110101", Bytes(216, 0x00)},
        Case{"invalid_code_fails", P(0), "000000000010", std::nullopt},
        Case{"extension_code_fails", P(0), "000000001111", std::nullopt},
        Case{"empty_data", P(0), "", Bytes{}},
        Case{"only_fill_bits", P(0), "00000000 00000000", Bytes{}},
        Case{"zero_columns", P(0, 0), "00110101 0000110111", Bytes{}}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    TwoDimensional, CcittCases,
    ::testing::Values(
        Case{"v0_on_white_reference", P(-1), "1 1", Bytes{0x00, 0x00}},
        Case{"horizontal_then_v0", P(-1), kW1B7 + "1 1", Bytes{0x7F, 0x7F}},
        // Two end-of-line codes end a K < 0 image.
        Case{"eofb_ends", P(-1), kW1B7 + std::string(kEol) + std::string(kEol) + "1", Bytes{0x7F}},
        // VL3 with b1 = 1 would move left of the row; it stops at pixel 0.
        Case{"vl3_clamped_at_row_start", P(-1), kW1B7 + "0000010 1", Bytes{0x7F, 0xFF}},
        // VR3 past the end of the row stops at the last column.
        Case{"vr3_clamped_at_row_end", P(-1), kW1B7 + "1 0000011", Bytes{0x7F, 0x7F}},
        Case{"vr3_on_white_reference", P(-1), "0000011", Bytes{0x00}},
        // Pass mode keeps the colour: VL1 to pixel 1 (black), pass to b2 = the row's end.
        Case{"pass_mode_black", P(-1), "001 0111 11 1  010 0001", Bytes{0x30, 0x7F}},
        Case{"pass_mode_white", P(-1), "001 0111 11 1  0001 1", Bytes{0x30, 0x00}},
        Case{"extension_fails", P(-1), "0000001111", std::nullopt},
        Case{"horizontal_run_past_columns_fails", P(-1), "001 1011 0011", std::nullopt}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(Mixed, CcittCases,
                         ::testing::Values(
                             // Without end-of-line codes every K-th row is one-dimensional.
                             Case{"k2_alternates", P(2), kRow + kSameRow2D + kRow + kSameRow2D,
                                  Bytes{0x30, 0x30, 0x30, 0x30}},
                             // With them the tag bit after each end of line chooses the row's mode.
                             Case{"k4_tags", P(4),
                                  std::string(kEol) + "1" + kRow + std::string(kEol) + "0" +
                                      kSameRow2D + std::string(kEol) + "1" + kRow +
                                      Repeat(std::string(kEol) + "1", 6) + kRow,
                                  Bytes{0x30, 0x30, 0x30}}),
                         CaseName);

INSTANTIATE_TEST_SUITE_P(
    RowsAndAlignment, CcittCases,
    ::testing::Values(
        Case{"rows_stop_without_end_of_block", WithRows(P(0), 2, false), kRow + kRow + kRow,
             Bytes{0x30, 0x30}},
        Case{"rows_ignored_with_end_of_block", WithRows(P(0), 2, true), kRow + kRow + kRow,
             Bytes{0x30, 0x30, 0x30}},
        // Each row starts on a byte boundary: the bits after the first V0 are skipped.
        Case{"byte_align_g4", WithAlign(P(-1), false), "11111111 1", Bytes{0x00, 0x00}},
        Case{"no_byte_align_g4", P(-1), "11111111 1", Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0}},
        // With end-of-line codes the row's fill ends 4 bits after a byte boundary so that the
        // end of line ends on one; here the two skipped bits would otherwise decode.
        Case{"byte_align_eol_k0", WithAlign(P(0), true), kRow + "11" + std::string(kEol) + kRow,
             Bytes{0x30, 0x30}},
        Case{"byte_align_k0", WithAlign(P(0), false), kRow + "111111" + kRow, Bytes{0x30, 0x30}}),
    CaseName);

TEST(CcittSetup, RejectsBadParameters) {
    CCITTFaxDecoder state;
    EXPECT_FALSE(CCITTFaxDecoder::Setup(-1, false, &state, 0, false, 0, true, false));
    EXPECT_FALSE(CCITTFaxDecoder::Setup(CCITTFaxDecoder::kMaxColumns + 1, false, &state, 0, false,
                                        0, true, false));
    EXPECT_FALSE(CCITTFaxDecoder::Setup(8, false, &state, 0, false, -5, true, false));
    EXPECT_FALSE(CCITTFaxDecoder::Setup(8, false, nullptr, 0, false, 0, true, false));
    EXPECT_TRUE(CCITTFaxDecoder::Setup(CCITTFaxDecoder::kMaxColumns, false, &state, 0, false, 0,
                                       true, false));
    EXPECT_EQ(state.GetRowBytes(), CCITTFaxDecoder::kMaxColumns / 8);
}

TEST(CcittSetup, RowBytes) {
    CCITTFaxDecoder state;
    for (auto [columns, bytes] : {std::pair{0, 0}, {1, 1}, {8, 1}, {9, 2}, {1728, 216}}) {
        ASSERT_TRUE(CCITTFaxDecoder::Setup(columns, false, &state, 0, false, 0, true, false));
        EXPECT_EQ(state.GetRowBytes(), bytes) << columns;
    }
}

TEST(CcittDecodeAll, RefusesReleasedOrMissingArguments) {
    CCITTFaxDecoder state;
    ASSERT_TRUE(CCITTFaxDecoder::Setup(8, false, &state, 0, false, 0, true, false));
    const Bytes data = Bits(kRow);
    const auto n = static_cast<int32_t>(data.size());
    uint8_t* out = nullptr;
    int32_t size = 0;
    EXPECT_FALSE(CCITTFaxDecoder::DecodeAll(&state, nullptr, 3, &out, &size));
    EXPECT_FALSE(CCITTFaxDecoder::DecodeAll(&state, data.data(), -1, &out, &size));
    EXPECT_FALSE(CCITTFaxDecoder::DecodeAll(nullptr, data.data(), n, &out, &size));
    EXPECT_FALSE(CCITTFaxDecoder::DecodeAll(&state, data.data(), n, nullptr, &size));
    CCITTFaxDecoder::Release(&state);
    EXPECT_FALSE(CCITTFaxDecoder::DecodeAll(&state, data.data(), n, &out, &size));
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(size, 0);
}

TEST(CcittDecodeAll, OwnedResult) {
    CCITTFaxDecoder state;
    ASSERT_TRUE(CCITTFaxDecoder::Setup(8, false, &state, 0, false, 0, true, false));
    const Bytes data = Bits(kRow + kRow);
    Core::MallocBuffer out;
    ASSERT_TRUE(CCITTFaxDecoder::DecodeAll(&state, data, out));
    EXPECT_EQ(Bytes(out.Span().begin(), out.Span().end()), (Bytes{0xCF, 0xCF}));
    EXPECT_EQ(state.GetRowsDecoded(), 2);

    // A failed decode leaves the holder empty.
    ASSERT_TRUE(CCITTFaxDecoder::Setup(8, false, &state, 0, false, 0, true, false));
    EXPECT_FALSE(CCITTFaxDecoder::DecodeAll(&state, Bits("000000001111"), out));
    EXPECT_TRUE(out.Empty());
    EXPECT_EQ(out.Data(), nullptr);
}

// More rows than one output block holds come out whole and in order.
TEST(CcittDecodeAll, ManyRowsAcrossOutputBlocks) {
    // 1000 columns: white 1000 then 999 rows alternating white and black.
    std::string bits = "011010100 00101001";  // white 960 + 40
    for (int r = 1; r < 1000; ++r) {
        bits += r % 2 ? "00110101 0000001110011 000001101100" : "011010100 00101001";
    }
    Params p = P(0, 1000);
    const std::optional<Bytes> got = Decode(p, Bits(bits));
    ASSERT_TRUE(got);
    ASSERT_EQ(got->size(), 1000u * 125u);
    for (int r = 0; r < 1000; ++r) {
        const Bytes expected(125, r % 2 ? 0xFF : 0x00);
        ASSERT_EQ(Bytes(got->begin() + r * 125, got->begin() + (r + 1) * 125), expected) << r;
    }
}

// Rows of a wide two-dimensional image keep their reference across the byte-sized searches.
TEST(CcittDecodeAll, WideRowsCopyTheReference) {
    // Row 0: white 1000, black 1000 (a horizontal pair of make-up and terminating codes),
    // then V0 to the row's end; three rows of V0 V0 V0 follow.
    const std::string row0 = "001 011010100 00101001 0000001110011 000001101100 1";
    const Bytes data = Bits(row0 + "111 111 111");
    Params p = P(-1, 3000);
    const std::optional<Bytes> got = Decode(p, data);
    ASSERT_TRUE(got);
    ASSERT_EQ(got->size(), 4u * 375u);
    for (int r = 0; r < 4; ++r) {
        for (int x = 0; x < 3000; ++x) {
            const bool black = ((*got)[r * 375 + (x >> 3)] >> (7 - (x & 7))) & 1;
            ASSERT_EQ(black, x >= 1000 && x < 2000) << "row " << r << " x " << x;
        }
    }
}

}  // namespace
