/*
 * Drives Image1 through its public interface: sample packing, mapping between samples and float
 * values, size limits, and the static operations that build a new image from an existing one. Each
 * test makes a small image, gets its sample pointer from GetData, writes bytes by hand and
 * compares the results with values worked out on paper. Gray and Rgb supply the shared device
 * colour spaces, and Ramp supplies an image whose samples tell their own position, so a wrong row
 * or column shows up as a wrong number. GetData also records the requested access mode, so the
 * tests that check the mode do so before asking for the data again.
 */
#include "engine/render/images/image1.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#include "engine/render/colour/color_space_device.h"
#include "engine/render/colour/color_space_indexed.h"

namespace Core {
namespace {

std::shared_ptr<ColorSpace> Gray() {
    return ColorSpaceDeviceGray::GetShared();
}
std::shared_ptr<ColorSpace> Rgb() {
    return ColorSpaceDeviceRgb::GetShared();
}

TEST(Image1, RowLayoutAndPackedSamples) {
    // Each row starts on a byte boundary: 9 pixels of 1 bit take 9 bits, padded to 2 bytes, so 3
    // rows need 6 bytes.
    Image1 image(9, 3, 1, Gray());
    EXPECT_EQ(image.GetRowBytes(), 2u);
    EXPECT_EQ(image.GetDataSize(), 6);
    uint8_t* data = image.GetData(Image1::kWrite);
    EXPECT_EQ(image.GetAccessMode(), Image1::kWrite);
    // New samples are zero.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(data[i], 0);
    }
    // The sample index counts from the row pointer passed in, with the highest bit first: index 8
    // is byte 1 of that row, bit 7, hence 0x80 in data[3].
    image.WriteSample(data + 2, 8, 1);  // second row, ninth pixel
    EXPECT_EQ(data[3], 0x80);
    EXPECT_EQ(image.ReadSample(data + 2, 8), 1u);

    Image1 rgb(3, 2, 2, Rgb());  // 3 x 3 x 2 bits = 18 bits: 3 bytes a row
    EXPECT_EQ(rgb.GetRowBytes(), 3u);
    uint8_t* samples = rgb.GetData(Image1::kWrite);
    // Indexes count components, not pixels: 5 = 1 x 3 + 2 is the third component of pixel 1. The
    // value 2 is binary 10, which gives 0x20 in those bits.
    rgb.WriteSample(samples, 5, 2);  // byte 1, bits 5-4
    EXPECT_EQ(samples[1], 0x20);
    EXPECT_EQ(rgb.ReadSample(samples, 5), 2u);
}

TEST(Image1, FourBitNibbles) {
    Image1 image(4, 1, 4, Gray());
    uint8_t* data = image.GetData(Image1::kWrite);
    image.WriteSample(data, 2, 0xA);
    EXPECT_EQ(image.ReadSample(data, 2), 0xAu);
    EXPECT_EQ(data[1], 0xA0);
    // Two samples share a byte here, so writing one must keep the other: 0xA0 becomes 0xA3, not
    // 0x03.
    image.WriteSample(data, 3, 3);
    EXPECT_EQ(data[1], 0xA3);
    EXPECT_EQ(image.ReadSample(data, 2), 0xAu);
    image.WriteSample(data, 3, 0x1F);  // masked to the nibble
    EXPECT_EQ(data[1], 0xAF);
}

TEST(Image1, SixteenBitSamplesAreMachineWords) {
    Image1 image(2, 1, 16, Gray());
    EXPECT_EQ(image.GetRowBytes(), 4u);
    uint8_t* data = image.GetData(Image1::kWrite);
    image.WriteSample(data, 1, 0x1234);
    uint16_t word;
    // Copying into a word keeps the check independent of the machine's byte order and avoids a
    // misaligned read through a cast pointer.
    std::memcpy(&word, data + 2, 2);
    EXPECT_EQ(word, 0x1234);
    image.SetPixel(0, 0, {1.0f});
    EXPECT_EQ(image.ReadSample(data, 0), 0xFFFFu);
    EXPECT_FLOAT_EQ(image.GetPixel(1, 0)[0], 0x1234 / 65535.0f);
}

TEST(Image1, ValuesThroughRanges) {
    // A decode range holds the value of sample 0 in x and that of the highest sample in y. With [1
    // 0], sample 255 gives 1 + (255 / 255) x (0 - 1) = 0.
    Image1 inverted(2, 1, 8, Gray(), {Math::Point(1.0f, 0.0f)});
    uint8_t* data = inverted.GetData(Image1::kWrite);
    data[0] = 255;
    data[1] = 0;
    EXPECT_FLOAT_EQ(inverted.GetPixel(0, 0)[0], 0.0f);
    EXPECT_FLOAT_EQ(inverted.GetPixel(1, 0)[0], 1.0f);

    Image1 rgb(1, 1, 4, Rgb());
    // No GetData call comes before this one: SetPixel has to work on an image whose samples have
    // not been asked for yet.
    rgb.SetPixel(0, 0, {0.5f, 1.0f, 0.0f});
    uint8_t* s = rgb.GetData(Image1::kRead);
    EXPECT_EQ(rgb.ReadSample(s, 0), 7u);  // 0.5 x 15 = 7.5, truncated
    EXPECT_EQ(rgb.ReadSample(s, 1), 15u);
    EXPECT_EQ(rgb.ReadSample(s, 2), 0u);
    const std::vector<float> back = rgb.GetPixel(0, 0);
    EXPECT_FLOAT_EQ(back[0], 7.0f / 15.0f);

    // A range of no width and values that are no number write 0 instead of failing.
    Image1 flat(1, 1, 8, Gray(), {Math::Point(0.5f, 0.5f)});
    // Undoing the range plainly would compute (0.7 - 0.5) / 0. Converting an infinite or NaN float
    // to an integer is undefined in C++, so both cases need a fixed result.
    flat.SetPixel(0, 0, {0.7f});
    EXPECT_EQ(flat.GetData(Image1::kRead)[0], 0);
    Image1 nan(1, 1, 8, Gray());
    nan.SetPixel(0, 0, {std::numeric_limits<float>::quiet_NaN()});
    EXPECT_EQ(nan.GetData(Image1::kRead)[0], 0);

    // Valid coordinates run from 0 to the size minus 1, so x = 1 is already outside an image one
    // pixel wide.
    EXPECT_THROW(rgb.GetPixel(1, 0), std::out_of_range);
    EXPECT_THROW(rgb.SetPixel(0, -1, {0.0f}), std::out_of_range);
}

TEST(Image1, SizesFromFilesAreBounded) {
    // An unsupported bit depth is refused by the constructor itself, unlike the oversized and
    // empty images below.
    EXPECT_THROW(Image1(4, 4, 3, Gray()), std::invalid_argument);
    // One row is 100000 x 4 x 8 bits = 400000 bytes, and 100000 such rows make 4 x 10^10 bytes,
    // far above 2^30.
    EXPECT_EQ(Image1::ComputeDataSize(100000, 100000, 4, 8), -1);
    EXPECT_EQ(Image1::ComputeDataSize(0, 10, 1, 8), -1);
    EXPECT_EQ(Image1::ComputeDataSize(-5, 10, 1, 8), -1);
    // The full product is about 2^72 bits, which does not fit 64-bit arithmetic, so the sizes have
    // to be rejected before they are all multiplied.
    EXPECT_EQ(Image1::ComputeDataSize(INT32_MAX, INT32_MAX, 64, 16), -1);
    EXPECT_EQ(Image1::ComputeDataSize(10, 10, 3, 8), 300);
    // Construction succeeds with a size that cannot be stored. GetDataSize reports it as -1, and
    // the exception comes only when the samples are requested, so callers can test the size first.
    Image1 huge(200000, 200000, 8, Rgb());
    EXPECT_EQ(huge.GetDataSize(), -1);
    EXPECT_THROW(huge.GetData(Image1::kWrite), std::bad_alloc);
    Image1 empty(0, 7, 8, Gray());
    EXPECT_THROW(empty.GetData(Image1::kWrite), std::bad_alloc);
}

TEST(Image1, ShortDataLeavesZeros) {
    Image1 image(4, 2, 8, Gray());
    // The 99 is planted in the last byte to show that FillSamples clears what the 3 source bytes
    // do not reach, instead of leaving older samples there.
    image.GetData(Image1::kWrite)[7] = 99;
    const uint8_t bytes[] = {1, 2, 3};
    image.FillSamples(bytes);
    const uint8_t* data = image.GetData(Image1::kRead);
    EXPECT_EQ(data[2], 3);
    for (int i = 3; i < 8; ++i) {
        EXPECT_EQ(data[i], 0) << i;
    }
}

TEST(Image1, ColourSpaceWithMoreComponentsExtendsTheSamples) {
    Image1 image(2, 2, 8, Gray());
    image.GetData(Image1::kWrite)[3] = 42;
    // Going from 1 to 3 components grows the data from 4 to 12 bytes without rearranging it: byte
    // 3, the grey of pixel (1, 1), is afterwards the first component of pixel (1, 0).
    image.SetColorSpace(Rgb());
    EXPECT_EQ(image.GetComponentCount(), 3);
    EXPECT_EQ(image.GetDataSize(), 12);
    // The pointer is fetched again because growing the samples may move them.
    uint8_t* data = image.GetData(Image1::kRead);
    EXPECT_EQ(data[3], 42);
    EXPECT_EQ(data[11], 0);  // reachable, and zero
}

// A grey image whose pixel x, y has the value (y * width + x) / 255.
std::shared_ptr<Image1> Ramp(int32_t width, int32_t height) {
    auto image = std::make_shared<Image1>(width, height, 8, Gray());
    uint8_t* data = image->GetData(Image1::kWrite);
    for (int32_t i = 0; i < width * height; ++i) {
        // Values wrap after 255, so the pixels are distinct only up to 256 of them; the largest
        // ramp used here has 100.
        data[i] = static_cast<uint8_t>(i);
    }
    return image;
}

TEST(Image1, ResampleSizes) {
    auto image = std::make_shared<Image1>(100, 50, 8, Rgb(), std::vector<Math::Point>{}, 2, true);
    image->SetResolution(72, 72);
    // The new size is the old one times target over source resolution: 100 x 36 / 72 = 50.
    // Rendering intent and interpolation carry over, while the resolution becomes the requested
    // one.
    auto half = Image1::Resample(image, 36, 36, Image1::kNearest);
    EXPECT_EQ(half->GetWidth(), 50);
    EXPECT_EQ(half->GetHeight(), 25);
    EXPECT_EQ(half->GetRenderingIntent(), 2);
    EXPECT_TRUE(half->GetInterpolate());
    EXPECT_FLOAT_EQ(half->GetXResolution(), 36.0f);
    // 100 / 72 x 0.288 = 0.4 pixels: at least one.
    auto tiny = Image1::Resample(image, 0.288f, 0.288f, Image1::kAreaAverage);
    // The height comes to 50 / 72 x 0.288 = 0.2 and is raised to 1 in the same way.
    EXPECT_EQ(tiny->GetWidth(), 1);
    EXPECT_EQ(tiny->GetHeight(), 1);
    // 300 pixels placed at 71.9994 points show at 300.0025 dpi: lowered to 150 they are 150
    // pixels, not 149; 151.5 pixels are still 151.
    auto placed =
        std::make_shared<Image1>(300, 303, 8, Rgb(), std::vector<Math::Point>{}, 0, false);
    placed->SetResolution(300.0025f, 300.0f);
    auto lowered = Image1::Resample(placed, 150, 150, Image1::kAreaAverage);
    // 300 x 150 / 300.0025 = 149.9988, so bare truncation would lose a pixel, while rounding to
    // the nearest would turn the height of 151.5 into 152.
    EXPECT_EQ(lowered->GetWidth(), 150);
    EXPECT_EQ(lowered->GetHeight(), 151);
}

TEST(Image1, NearestTakesTheCentresOfEachPair) {
    auto image = Ramp(8, 2);
    // The ramp was given no resolution of its own; 48 halves it because a new image counts as 96.
    auto half = Image1::Resample(image, 48, 48, Image1::kNearest);
    ASSERT_EQ(half->GetWidth(), 4);
    const uint8_t* data = half->GetData(Image1::kRead);
    // The centre of target pixel 0 lies at (0 + 0.5) x 2 = 1 in both directions, which picks 1 x 8
    // + 1 = 9. Column 3 lands on 3.5 x 2 = 7, giving 15.
    EXPECT_EQ(data[0], 9);  // row 1, column 1
    EXPECT_EQ(data[1], 11);
    EXPECT_EQ(data[3], 15);
}

TEST(Image1, AreaAverageWeighsCoveredParts) {
    auto image = Ramp(4, 2);  // rows 0 1 2 3 / 4 5 6 7
    auto half = Image1::Resample(image, 48, 48, Image1::kAreaAverage);
    ASSERT_EQ(half->GetWidth(), 2);
    ASSERT_EQ(half->GetHeight(), 1);
    const uint8_t* data = half->GetData(Image1::kRead);
    EXPECT_EQ(data[0], 2);  // (0 + 1 + 4 + 5) / 4 = 2.5, truncated
    EXPECT_EQ(data[1], 4);  // (2 + 3 + 6 + 7) / 4 = 4.5

    // Three source columns into two: the middle one is split between both.
    auto three = Ramp(3, 1);
    three->SetResolution(3, 3);
    // Each target column covers 3 / 2 = 1.5 source columns: 0 to 1.5 and 1.5 to 3. The vertical
    // resolution stays at 3, so the single row is kept.
    auto two = Image1::Resample(three, 2, 3, Image1::kAreaAverage);
    ASSERT_EQ(two->GetWidth(), 2);
    const uint8_t* d = two->GetData(Image1::kRead);
    EXPECT_EQ(d[0], 0);  // (0 x 1 + 1 x 0.5) / 1.5 = 0.33
    EXPECT_EQ(d[1], 1);  // (1 x 0.5 + 2 x 1) / 1.5 = 1.67
}

// The kernel's weights add up to 1 at the edges too: positions left of the first pixel are
// floored, not truncated toward zero (which would darken the first row and column).
TEST(Image1, BicubicKeepsAFlatImageFlat) {
    auto image = std::make_shared<Image1>(6, 5, 8, Rgb());
    uint8_t* data = image->GetData(Image1::kWrite);
    std::memset(data, 200, static_cast<size_t>(image->GetDataSize()));
    auto larger = Image1::Resample(image, 192, 192, Image1::kBicubic);
    ASSERT_EQ(larger->GetWidth(), 12);
    const uint8_t* out = larger->GetData(Image1::kRead);
    for (int64_t i = 0; i < larger->GetDataSize(); ++i) {
        // The tolerance of 1 allows for weights that sum to slightly less than 1 in floating
        // point, where truncation turns 200 into 199.
        ASSERT_NEAR(out[i], 200, 1) << i;
    }
}

TEST(Image1, CropCopiesTheRegion) {
    auto image = Ramp(10, 10);
    image->SetResolution(300, 150);
    // left 0.5, bottom 1, right 1, top 0.5: the lower right quarter.
    auto quarter = Image1::Crop(image, Math::Rectangle(0.5f, 0.5f, 1.0f, 1.0f));
    ASSERT_NE(quarter, nullptr);
    EXPECT_EQ(quarter->GetWidth(), 5);
    EXPECT_EQ(quarter->GetHeight(), 5);
    EXPECT_FLOAT_EQ(quarter->GetYResolution(), 150.0f);
    // Ramp left the source in write mode, so kRead shows that Crop fetched it for reading only.
    // Both mode checks must precede the next GetData, which would change the mode.
    EXPECT_EQ(image->GetAccessMode(), Image1::kRead);
    EXPECT_EQ(quarter->GetAccessMode(), Image1::kWrite);
    const uint8_t* data = quarter->GetData(Image1::kRead);
    // The region starts at row 5, column 5: 5 x 10 + 5 = 55. Rows of the result are 5 bytes apart,
    // so index 24 is its last pixel, 99.
    EXPECT_EQ(data[0], 55);
    EXPECT_EQ(data[4], 59);
    EXPECT_EQ(data[24], 99);

    // Below 8 bits sample by sample: 1-bit columns 3 to 10 of 12.
    auto bits = std::make_shared<Image1>(12, 1, 1, Gray());
    uint8_t* b = bits->GetData(Image1::kWrite);
    b[0] = 0b00010110;
    b[1] = 0b10110000;
    // 0.25 x 12 = 3 and 11 / 12 x 12 = 11, the end being exclusive. The region begins in the
    // middle of a byte, so its bits must be shifted into place rather than copied as bytes.
    auto part = Image1::Crop(bits, Math::Rectangle(0.25f, 0.0f, 11.0f / 12.0f, 1.0f));
    ASSERT_EQ(part->GetWidth(), 8);
    EXPECT_EQ(part->GetData(Image1::kRead)[0], 0b10110101);

    // Regions beyond the image stay inside it; empty ones give none.
    auto clipped = Image1::Crop(image, Math::Rectangle(0.8f, 0.0f, 1.6f, 1.0f));
    ASSERT_NE(clipped, nullptr);
    // 0.8 x 10 = 8, and the right edge of 16 is cut back to 10, which leaves columns 8 and 9.
    EXPECT_EQ(clipped->GetWidth(), 2);
    EXPECT_EQ(Image1::Crop(image, Math::Rectangle(0.5f, 0.2f, 0.5f, 0.9f)), nullptr);
    EXPECT_EQ(Image1::Crop(image, Math::Rectangle(-2.0f, 0.0f, -1.0f, 1.0f)), nullptr);
}

TEST(Image1, ExpandIndexed) {
    auto palette = std::make_shared<ColorSpaceIndexed>(
        Rgb(), 2, std::vector<uint8_t>{255, 0, 0, 0, 255, 0, 0, 0, 255});
    auto image =
        std::make_shared<Image1>(4, 1, 2, palette, std::vector<Math::Point>{}, 3, false, false);
    image->SetResolution(50, 60);
    uint8_t* data = image->GetData(Image1::kWrite);
    data[0] = 0b00011011;  // indexes 0, 1, 2, 3 (3 is past the highest index)
    auto rgb = Image1::ExpandIndexed(image);
    ASSERT_NE(rgb, nullptr);
    EXPECT_EQ(rgb->GetColorSpace(), Rgb());
    EXPECT_EQ(rgb->GetBitsPerComponent(), 8);
    // The source was built with interpolation off, so the expanded image does not inherit this
    // setting; its resolution and rendering intent do come from the source.
    EXPECT_TRUE(rgb->GetInterpolate());
    EXPECT_TRUE(rgb->GetDecodeRanges().empty());
    EXPECT_EQ(rgb->GetRenderingIntent(), 3);
    EXPECT_FLOAT_EQ(rgb->GetYResolution(), 60.0f);
    // Four RGB triplets: the last repeats blue because index 3 is clamped to 2.
    const uint8_t expected[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 255};
    EXPECT_EQ(std::memcmp(rgb->GetData(Image1::kRead), expected, sizeof expected), 0);

    // Decode ranges turn the samples around: [3 0] makes sample 0 index 3 (clamped to 2).
    auto ranged = std::make_shared<Image1>(2, 1, 2, palette,
                                           std::vector<Math::Point>{Math::Point(3.0f, 0.0f)});
    // Over two bits, [3 0] maps a sample s to 3 - s, so samples 0 and 2 become indexes 3 and 1.
    ranged->GetData(Image1::kWrite)[0] = 0b00100000;  // samples 0 and 2
    auto out = Image1::ExpandIndexed(ranged);
    const uint8_t* p = out->GetData(Image1::kRead);
    EXPECT_EQ(p[2], 255);  // index 3 -> 2, blue
    EXPECT_EQ(p[4], 255);  // index 1, green

    // A short table reads zeros, and a non-Indexed image expands to nothing.
    auto shortTable = std::make_shared<ColorSpaceIndexed>(Rgb(), 1, std::vector<uint8_t>{9, 9, 9});
    auto shortImage = std::make_shared<Image1>(2, 1, 8, shortTable);
    shortImage->GetData(Image1::kWrite)[1] = 1;
    const auto expanded = Image1::ExpandIndexed(shortImage);
    const uint8_t* q = expanded->GetData(Image1::kRead);
    EXPECT_EQ(q[0], 9);
    EXPECT_EQ(q[3], 0);
    EXPECT_EQ(Image1::ExpandIndexed(Ramp(2, 2)), nullptr);
}

}  // namespace
}  // namespace Core
