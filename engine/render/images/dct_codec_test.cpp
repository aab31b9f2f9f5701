/*
 * Checks the JPEG encoder and decoder against each other, with no image files. Gradient makes the
 * pixels, EncodeJPEGPixels turns them into a JPEG, and DecodeDCT has to bring back the geometry
 * and, within a mean error, the values. The failure cases damage or cut such an encoded file, or
 * pass wrong geometry, and expect a false result. Each test builds its own buffers, so no order
 * between tests matters.
 */
#include "engine/render/images/dct_codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace Core {
namespace {

// Each value is x * 4 + y * 2 + c * 60 kept to 8 bits, so neighbours differ little and JPEG loses
// little. Pixel (39, 23) of component 2 gives 156 + 46 + 120 = 322, which wraps to 66.
std::vector<uint8_t> Gradient(int32_t width, int32_t height, int32_t components) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width * height * components));
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            for (int32_t c = 0; c < components; ++c) {
                pixels[static_cast<size_t>((y * width + x) * components + c)] =
                    static_cast<uint8_t>((x * 4 + y * 2 + c * 60) & 0xFF);
            }
        }
    }
    return pixels;
}

// Walks the length of `a` and indexes `b` alike, so `b` must be at least as long and `a` must not
// be empty (the mean would be 0 / 0).
double MeanAbsoluteError(std::span<const uint8_t> a, std::span<const uint8_t> b) {
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        sum += std::abs(int{a[i]} - int{b[i]});
    }
    return sum / static_cast<double>(a.size());
}

TEST(DctCodec, RoundTripsGreyAndRgb) {
    for (int32_t components : {1, 3}) {
        const std::vector<uint8_t> pixels = Gradient(40, 24, components);
        MallocBuffer jpeg;
        ASSERT_TRUE(EncodeJPEGPixels(pixels, 40, 24, components, 4, jpeg)) << components;
        // Stops here on a shorter buffer, because the next two lines read the start-of-image
        // marker FF D8.
        ASSERT_GE(jpeg.Size(), 2u);
        EXPECT_EQ(jpeg.Data()[0], 0xFF);
        EXPECT_EQ(jpeg.Data()[1], 0xD8);

        MallocBuffer decoded;
        ImageCodecInfo info;
        ASSERT_TRUE(DecodeDCT(jpeg.Span(), decoded, &info)) << components;
        // A one-component JPEG gives width x height bytes.
        ASSERT_EQ(decoded.Size(), pixels.size());
        EXPECT_EQ(info.width, 40);
        EXPECT_EQ(info.height, 24);
        EXPECT_EQ(info.componentCount, components);
        EXPECT_EQ(info.family, components == 1 ? ImageColorFamily::Gray : ImageColorFamily::Rgb);
        EXPECT_LT(MeanAbsoluteError(pixels, decoded.Span()), 4.0) << components;
    }
}

TEST(DctCodec, QualityIndexes) {
    EXPECT_EQ(JpegQualityForIndex(0), 10);
    EXPECT_EQ(JpegQualityForIndex(1), 20);
    EXPECT_EQ(JpegQualityForIndex(2), 30);
    EXPECT_EQ(JpegQualityForIndex(3), 60);
    EXPECT_EQ(JpegQualityForIndex(4), 90);
    EXPECT_EQ(JpegQualityForIndex(5), -1);
    EXPECT_EQ(JpegQualityForIndex(7), -1);
    EXPECT_EQ(JpegQualityForIndex(-1), -1);

    // One picture for every index, so the sizes compared below differ by quality alone.
    const std::vector<uint8_t> pixels = Gradient(64, 64, 3);
    auto encodedSize = [&](int32_t index) {
        MallocBuffer jpeg;
        EXPECT_TRUE(EncodeJPEGPixels(pixels, 64, 64, 3, index, jpeg));
        return jpeg.Size();
    };
    EXPECT_LT(encodedSize(0), encodedSize(3));
    EXPECT_LT(encodedSize(3), encodedSize(4));
    // Index 7 is the library's default quality (75): between 60 and 90.
    EXPECT_GT(encodedSize(7), encodedSize(3));
    EXPECT_LT(encodedSize(7), encodedSize(4));
}

TEST(DctCodec, EncodeRefusesBadGeometry) {
    const std::vector<uint8_t> pixels = Gradient(8, 8, 3);
    MallocBuffer jpeg;
    // In turn: four components, which the encoder does not take, then a width of zero, then a
    // height the pixels do not fill.
    EXPECT_FALSE(EncodeJPEGPixels(pixels, 8, 8, 4, 3, jpeg));
    EXPECT_FALSE(EncodeJPEGPixels(pixels, 0, 8, 3, 3, jpeg));
    EXPECT_FALSE(EncodeJPEGPixels(pixels, 8, 9, 3, 3, jpeg));  // fewer pixels than rows
    EXPECT_TRUE(jpeg.Empty());
}

TEST(DctCodec, CorruptDataFails) {
    const std::vector<uint8_t> pixels = Gradient(32, 32, 3);
    MallocBuffer jpeg;
    ASSERT_TRUE(EncodeJPEGPixels(pixels, 32, 32, 3, 3, jpeg));
    const std::vector<uint8_t> whole(jpeg.Data(), jpeg.Data() + jpeg.Size());

    std::vector<std::vector<uint8_t>> bad;
    bad.push_back({});
    bad.push_back({0xFF, 0xD8});
    bad.push_back(std::vector<uint8_t>(whole.begin(), whole.begin() + 40));  // inside the tables
    bad.push_back(std::vector<uint8_t>(200, 0x41));
    // Finds the baseline frame header, marker FF C0. The marker and the segment length take two
    // bytes each and the precision one, so the height is at i + 5 and the width at i + 7. Zeroing
    // both leaves a well-formed segment that describes an empty image.
    std::vector<uint8_t> badFrame = whole;
    for (size_t i = 0; i + 1 < badFrame.size(); ++i) {
        if (badFrame[i] == 0xFF && badFrame[i + 1] == 0xC0) {
            badFrame[i + 5] = 0;  // height
            badFrame[i + 6] = 0;
            badFrame[i + 7] = 0;  // width
            badFrame[i + 8] = 0;
            break;
        }
    }
    bad.push_back(badFrame);
    for (size_t i = 0; i < bad.size(); ++i) {
        MallocBuffer out;
        EXPECT_FALSE(DecodeDCT(bad[i], out)) << i;
        EXPECT_TRUE(out.Empty()) << i;
    }
}

TEST(DctCodec, TruncatedScanStillGivesEveryRow) {
    const std::vector<uint8_t> pixels = Gradient(64, 64, 1);
    MallocBuffer jpeg;
    ASSERT_TRUE(EncodeJPEGPixels(pixels, 64, 64, 1, 4, jpeg));
    // Three quarters of the file keeps the headers and loses only the end of the scan.
    const std::span<const uint8_t> cut = jpeg.Span().first(jpeg.Size() * 3 / 4);
    MallocBuffer out;
    ASSERT_TRUE(DecodeDCT(cut, out));
    EXPECT_EQ(out.Size(), pixels.size());
}

TEST(DctCodec, RefusesImagesBeyondTheLimit) {
    const std::vector<uint8_t> pixels = Gradient(64, 64, 3);
    MallocBuffer jpeg;
    ASSERT_TRUE(EncodeJPEGPixels(pixels, 64, 64, 3, 3, jpeg));
    MallocBuffer out;
    // The image decodes to 64 * 64 * 3 = 12288 bytes: a limit one byte lower refuses it, and the
    // exact size is still accepted.
    EXPECT_FALSE(DecodeDCT(jpeg.Span(), out, nullptr, ImageDecodeLimits{64 * 64 * 3 - 1}));
    EXPECT_TRUE(DecodeDCT(jpeg.Span(), out, nullptr, ImageDecodeLimits{64 * 64 * 3}));
}

}  // namespace
}  // namespace Core
