#include "engine/render/images/jbig2_codec.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/render/images/jbig2_test_data.h"

namespace Core {
namespace {

using Testing::Jbig2MmrRegion;
using Testing::Jbig2PageInformation;
using Testing::TinyMmrRows;

std::span<const uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

TEST(Jbig2Codec, DecodesAnMmrRegionToInvertedPageRows) {
    const std::string data = Jbig2PageInformation(0, 8, 2) + Jbig2MmrRegion(1, 8, 2, TinyMmrRows());
    MallocBuffer out;
    ImageCodecInfo info;
    ASSERT_TRUE(DecodeJBIG2(Bytes(data), out, &info));
    // 00111000 with 1 for black becomes 11000111 with 0 for black.
    EXPECT_EQ(out.ToString(), std::string("\xC7\xC7", 2));
    EXPECT_EQ(info.width, 8);
    EXPECT_EQ(info.height, 2);
    EXPECT_EQ(info.componentCount, 1);
    EXPECT_EQ(info.bitsPerComponent, 1);
}

TEST(Jbig2Codec, RowsArePaddedToWholeBytes) {
    // A 12-pixel page: two bytes a row, the region of 8 pixels at its left edge.
    const std::string data =
        Jbig2PageInformation(0, 12, 2) + Jbig2MmrRegion(1, 8, 2, TinyMmrRows());
    MallocBuffer out;
    ASSERT_TRUE(DecodeJBIG2(Bytes(data), out));
    ASSERT_EQ(out.Size(), 4u);
    EXPECT_EQ(static_cast<uint8_t>(out.Data()[0]), 0xC7);
    EXPECT_EQ(static_cast<uint8_t>(out.Data()[1]) & 0xF0, 0xF0);  // white beyond the region
}

TEST(Jbig2Codec, DataSpanningSeveralPiecesDecodes) {
    // A page of 300 x 200 white pixels: the MMR code is one bit per row, and a long comment
    // segment (type 62, extension) in front pushes the data across the 4096-byte pieces.
    std::string mmr((200 + 7) / 8, '\xFF');
    std::string padding = Testing::Jbig2Segment(2, 62, std::string(9000, '\0'));
    const std::string data =
        padding + Jbig2PageInformation(0, 300, 200) + Jbig2MmrRegion(1, 300, 200, mmr);
    MallocBuffer out;
    ImageCodecInfo info;
    ASSERT_TRUE(DecodeJBIG2(Bytes(data), out, &info));
    EXPECT_EQ(info.width, 300);
    EXPECT_EQ(out.Size(), size_t{38} * 200);
    for (size_t i = 0; i < out.Size(); ++i) {
        ASSERT_EQ(out.Data()[i], 0xFF) << i;
    }
}

TEST(Jbig2Codec, Failures) {
    struct Case {
        const char* name;
        std::string data;
    };
    const Case cases[] = {
        {"empty", ""},
        {"no page", Jbig2MmrRegion(1, 8, 2, TinyMmrRows())},
        {"garbage", std::string(64, '\x5A')},
        {"truncated header", Jbig2PageInformation(0, 8, 2).substr(0, 7)},
    };
    for (const Case& c : cases) {
        MallocBuffer out;
        EXPECT_FALSE(DecodeJBIG2(Bytes(c.data), out)) << c.name;
        EXPECT_TRUE(out.Empty()) << c.name;
    }
}

TEST(Jbig2Codec, RefusesPagesBeyondTheLimitBeforeAllocating) {
    // 100000 x 100000 pixels would need 1.25 GB.
    const std::string data =
        Jbig2PageInformation(0, 100000, 100000) + Jbig2MmrRegion(1, 8, 2, TinyMmrRows());
    MallocBuffer out;
    EXPECT_FALSE(DecodeJBIG2(Bytes(data), out, nullptr, ImageDecodeLimits{1 << 20}));
    EXPECT_TRUE(out.Empty());
}

// Headers that announce far more work than their data could carry are refused at once instead
// of keeping the decoder busy for minutes.
TEST(Jbig2Codec, RefusesImplausibleWork) {
    using Testing::AppendU32;
    std::string regionInfo;
    AppendU32(regionInfo, 64);
    AppendU32(regionInfo, 64);
    AppendU32(regionInfo, 0);
    AppendU32(regionInfo, 0);
    regionInfo += '\0';
    // A text region of four thousand million instances (arithmetic, no refinement).
    std::string text = regionInfo + std::string("\x00\x00", 2);
    AppendU32(text, 0xFFFFFFF0u);
    text += std::string(16, '\0');
    // A symbol dictionary of as many new symbols (template 0: eight adaptive bytes).
    std::string symbols("\x00\x00", 2);
    symbols += std::string("\x03\xFF\xFD\xFF\x02\xFE\xFE\xFE", 8);
    AppendU32(symbols, 1);
    AppendU32(symbols, 0xFFFFFFF0u);
    // A generic region of 2^40 pixels from a few bytes.
    std::string huge;
    AppendU32(huge, 1u << 20);
    AppendU32(huge, 1u << 20);
    AppendU32(huge, 0);
    AppendU32(huge, 0);
    huge += std::string("\x00\x00", 2) + std::string(8, '\0');
    const std::string page = Jbig2PageInformation(0, 64, 64);
    // A text region of unknown length that stops before its instance count: the decoder reads
    // the count, 67 million, from the end-of-page segment appended after the data.
    const std::string cutShort(
        "\x00\x00\x00\x00\x06\x00\x01\xFF\xFF\xFF\xFF"
        "\x00\x01\x08\x00\x00\x00\x04\x02\xFF\x40\x4F"
        "\x02\xFF\xF7\x01\x08\x00\x00\x00\x04\x02",
        32);
    const std::string cases[] = {
        page + Testing::Jbig2Segment(1, 6, text),
        Testing::Jbig2Segment(1, 0, symbols) + page,
        page + Testing::Jbig2Segment(1, 38, huge),
        cutShort,
    };
    for (const std::string& data : cases) {
        EXPECT_FALSE(PlausibleJBIG2Work(Bytes(data)));
        MallocBuffer out;
        EXPECT_FALSE(DecodeJBIG2(Bytes(data), out));
    }
    EXPECT_TRUE(PlausibleJBIG2Work(
        Bytes(Jbig2PageInformation(0, 8, 2) + Jbig2MmrRegion(1, 8, 2, TinyMmrRows()))));
}

// Pixel work is counted over the whole stream and weighed by how slowly the decoder goes
// through it: a refinement region's pixels cost six of a generic region's, adaptive pixels
// out of their usual places three. The bound is 64 Mi units and 1 Mi more per byte of the
// regions' data.
TEST(Jbig2Codec, WeighsPixelWorkOverTheWholeStream) {
    using Testing::AppendU32;
    const auto region = [](uint32_t number, uint8_t type, uint32_t width, uint32_t height,
                           const std::string& rest) {
        std::string data;
        AppendU32(data, width);
        AppendU32(data, height);
        AppendU32(data, 0);
        AppendU32(data, 0);
        data += '\0';
        return Testing::Jbig2Segment(number, type, data + rest);
    };
    const std::string page = Jbig2PageInformation(0, 64, 64);
    const std::string payload("\x12\x34", 2);
    // Refinement, template 1 (no adaptive pixels): 20 bytes allow 88 Mi units.
    const std::string refinement = std::string("\x01", 1) + payload;
    // Generic, arithmetic template 0: 28 bytes allow 92 Mi units.
    const std::string nominal = std::string("\x00\x03\xFF\xFD\xFF\x02\xFE\xFE\xFE", 9) + payload;
    const std::string moved = std::string("\x00\x04\xFF\xFD\xFF\x02\xFE\xFE\xFE", 9) + payload;
    // Generic, MMR: 20 bytes allow 84 Mi units.
    const std::string mmr = std::string("\x01", 1) + payload;
    struct Case {
        const char* name;
        std::string data;
        bool plausible;
    };
    const Case cases[] = {
        // 8 Mi pixels x 6 = 48 Mi units.
        {"refinement of 8 Mi pixels", page + region(1, 40, 2048, 4096, refinement), true},
        // 16 Mi pixels x 6 = 96 Mi units: within the bound of a generic region, not of this.
        {"refinement of 16 Mi pixels", page + region(1, 40, 4096, 4096, refinement), false},
        {"the same refinement, lossless", page + region(1, 43, 4096, 4096, refinement), false},
        // 32 Mi pixels: 32 Mi units with the usual adaptive pixels, 96 Mi with one moved.
        {"generic, usual adaptive pixels", page + region(1, 38, 4096, 8192, nominal), true},
        {"generic, an adaptive pixel moved", page + region(1, 38, 4096, 8192, moved), false},
        // With typical prediction the library goes as fast wherever the adaptive pixels are.
        {"generic, moved, typical prediction",
         page + region(1, 38, 4096, 8192, std::string("\x08", 1) + moved.substr(1)), true},
        // 64 Mi pixels each: one is within 84 Mi, two are not within 104 Mi.
        {"one large MMR region", page + region(1, 38, 8192, 8192, mmr), true},
        {"two large MMR regions",
         page + region(1, 38, 8192, 8192, mmr) + region(2, 38, 8192, 8192, mmr), false},
        // What the fuzzer found: a refinement region of 64 Mi pixels from 20 bytes, which kept
        // the decoder busy for seconds.
        {"refinement of a long strip", page + region(1, 40, 33554440, 2, refinement), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlausibleJBIG2Work(Bytes(c.data)), c.plausible) << c.name;
        if (!c.plausible) {
            MallocBuffer out;
            EXPECT_FALSE(DecodeJBIG2(Bytes(c.data), out)) << c.name;
        }
    }
}

TEST(Jbig2Codec, CStyleInterfaceHandsOutAMallocBlock) {
    const std::string data = Jbig2PageInformation(0, 8, 2) + Jbig2MmrRegion(1, 8, 2, TinyMmrRows());
    uint8_t* out = nullptr;
    int32_t size = 0;
    ASSERT_TRUE(DecodeJBIG2(&out, reinterpret_cast<const uint8_t*>(data.data()),
                            static_cast<int32_t>(data.size()), &size));
    EXPECT_EQ(size, 2);
    std::free(out);
    EXPECT_FALSE(DecodeJBIG2(&out, reinterpret_cast<const uint8_t*>(data.data()), 0, &size));
    EXPECT_EQ(out, nullptr);
}

}  // namespace
}  // namespace Core
