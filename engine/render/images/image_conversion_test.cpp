/*
 * Checks the grey and RGB conversions on tiny images and the pixel packing on a single triplet.
 * Destinations are prefilled with a marker value wherever a test must prove that bytes were left
 * alone.
 */
#include "engine/render/images/image_conversion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/render/colour/color_space_device.h"
#include "engine/render/images/image1.h"

namespace Core {
namespace {

TEST(ImageConversion, GreyBytes) {
    // 8 bits without ranges: copied.
    Image1 plain(3, 2, 8, ColorSpaceDeviceGray::GetShared());
    const uint8_t samples[] = {0, 128, 255, 1, 2, 3};
    plain.FillSamples(samples);
    // The stride of 5 exceeds the width of 3, so the two 0xEE bytes after each row show that the
    // gap is not written.
    std::vector<uint8_t> out(2 * 5, 0xEE);
    ConvertToGray8(plain, out.data(), 5);
    EXPECT_EQ(out, (std::vector<uint8_t>{0, 128, 255, 0xEE, 0xEE, 1, 2, 3, 0xEE, 0xEE}));

    // 4 bits through values: 17 grey steps per sample step.
    Image1 nibbles(4, 1, 4, ColorSpaceDeviceGray::GetShared());
    // The bytes unpack to samples 0, 1, 14 and 15; a step is 255 / 15 = 17, so 14 becomes 238.
    const uint8_t packed[] = {0x01, 0xEF};
    nibbles.FillSamples(packed);
    std::vector<uint8_t> grey(4);
    ConvertToGray8(nibbles, grey.data(), 4);
    EXPECT_EQ(grey, (std::vector<uint8_t>{0, 17, 238, 255}));

    // A stride shorter than a row writes nothing.
    std::vector<uint8_t> small(3, 7);
    ConvertToGray8(nibbles, small.data(), 3);
    EXPECT_EQ(small, (std::vector<uint8_t>{7, 7, 7}));
}

TEST(ImageConversion, RgbBytesAndPacking) {
    // Having ranges at all keeps the 8-bit samples from being copied directly. [1 0] turns red 0
    // into 255 and 255 into 0, while green and blue pass unchanged.
    Image1 image(2, 1, 8, ColorSpaceDeviceRgb::GetShared(),
                 {Math::Point(1, 0), Math::Point(0, 1), Math::Point(0, 1)});
    const uint8_t samples[] = {0, 10, 20, 255, 40, 50};
    image.FillSamples(samples);
    std::vector<uint8_t> rgb(6);
    ConvertToRGB(image, rgb.data(), 6, false, false);
    EXPECT_EQ(rgb, (std::vector<uint8_t>{255, 10, 20, 0, 40, 50}));  // red inverted

    struct Case {
        bool fourBytes;
        bool reversed;
        std::vector<uint8_t> expected;
    };
    const uint8_t triplet[] = {1, 2, 3};
    const Case cases[] = {
        {false, false, {1, 2, 3}},
        {false, true, {3, 2, 1}},
        {true, true, {3, 2, 1, 255}},
        {true, false, {255, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        // The output has exactly the expected length, 3 or 4 bytes, so the comparison covers each
        // byte of the pixel, including the constant 255.
        std::vector<uint8_t> out(c.expected.size());
        PackRGBPixels(out.data(), c.reversed, triplet, 1, c.fourBytes);
        EXPECT_EQ(out, c.expected) << c.fourBytes << c.reversed;

        // A count of 0 leaves the destination as it was, whatever the flags.
        std::vector<uint8_t> untouched(4, 0xEE);
        PackRGBPixels(untouched.data(), c.reversed, triplet, 0, c.fourBytes);
        EXPECT_EQ(untouched, std::vector<uint8_t>(4, 0xEE)) << c.fourBytes << c.reversed;
    }
}

}  // namespace
}  // namespace Core
