/*
 * Checks the pixel format words and the conversions of IccTransform against Little CMS. The
 * engine's built-in sRGB profile serves as source and destination, so the expected colours are the
 * input colours, at most reordered. The other tests cover transforms that cannot be made, calls
 * without input, output or pixels, and intents outside the enum.
 */
#include "engine/render/colour/icc_transform.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <vector>

#include "engine/document/startup/icc_profile.h"

namespace Core {
namespace {

// Clears the colour space bits, which the engine's TYPE_ constants carry and ToEngineFormat leaves
// at 0.
constexpr uint32_t kNoColorSpace = ~static_cast<uint32_t>(COLORSPACE_SH(31));

TEST(IccPixelFormat, FormatWordsAreTheColourEnginesPackedByteFormats) {
    struct Case {
        IccPixelFormat format;
        uint32_t expected;
    };
    const Case cases[] = {
        {{1, 0, false}, TYPE_GRAY_8 & kNoColorSpace}, {{3, 0, false}, TYPE_RGB_8 & kNoColorSpace},
        {{4, 0, false}, TYPE_CMYK_8 & kNoColorSpace}, {{3, 1, false}, TYPE_RGBA_8 & kNoColorSpace},
        {{3, 1, true}, TYPE_BGRA_8 & kNoColorSpace},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.format.ToEngineFormat(), c.expected)
            << c.format.channels << "+" << c.format.extraChannels;
    }
    // One byte per sample gives 0x1, three channels 0x18, one extra channel 0x80, the swap 0x400
    // and swap-first 0x4000, together 0x4499.
    EXPECT_EQ((IccPixelFormat{3, 1, true}.ToEngineFormat()), 0x4499u);
}

class IccTransformTest : public ::testing::Test {
protected:
    IccTransformTest() : srgb_(cmsCreate_sRGBProfile()) {}

    IccProfile srgb_;
    // Default-built, so no transform can be made from it.
    IccProfile none_;
};

TEST_F(IccTransformTest, ConvertsAndLeavesExtraChannelsAtTheirFill) {
    IccTransform toBgra(&srgb_, {3, 0, false}, &srgb_, {3, 1, true}, 1);
    ASSERT_TRUE(toBgra.HasHandle());
    const uint8_t input[] = {10, 20, 30, 200, 100, 0};
    // Starts at zero, so an alpha of 0xFF can only come from the fill that Transform does before
    // converting; the engine leaves the extra channel alone.
    uint8_t output[8] = {};
    toBgra.Transform(input, output, 2);
    const uint8_t expected[] = {30, 20, 10, 0xFF, 0, 100, 200, 0xFF};
    // One step of difference is allowed for the engine's rounding.
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(output[i], expected[i], 1) << i;
}

TEST_F(IccTransformTest, WithoutAHandlePixelsComeOutWhite) {
    IccTransform missingInput(&none_, {3, 0, false}, &srgb_, {3, 0, false}, 0);
    IccTransform nullOutput(&srgb_, {3, 0, false}, nullptr, {3, 0, false}, 0);
    IccTransform noChannels(&srgb_, {0, 0, false}, &srgb_, {3, 0, false}, 0);
    // Sixteen is one more than the four channel bits of the format word can hold.
    IccTransform tooManyChannels(&srgb_, {16, 0, false}, &srgb_, {3, 0, false}, 0);
    for (IccTransform* transform : {&missingInput, &nullOutput, &noChannels, &tooManyChannels}) {
        EXPECT_FALSE(transform->HasHandle());
        const uint8_t input[6] = {1, 2, 3, 4, 5, 6};
        // Two pixels of three bytes end at index 5; the seventh byte must keep its 0x11, which
        // shows that the fill stops in time.
        uint8_t output[7] = {0, 0, 0, 0, 0, 0, 0x11};
        transform->Transform(input, output, 2);
        EXPECT_EQ(std::vector<uint8_t>(output, output + 7),
                  (std::vector<uint8_t>{255, 255, 255, 255, 255, 255, 0x11}));
    }
}

TEST_F(IccTransformTest, NothingIsWrittenWithoutOutputOrPixels) {
    IccTransform transform(&srgb_, {3, 0, false}, &srgb_, {3, 0, false}, 0);
    uint8_t output[3] = {7, 7, 7};
    transform.Transform(nullptr, output, 1);  // No input: only the fill.
    EXPECT_EQ(std::vector<uint8_t>(output, output + 3), (std::vector<uint8_t>{255, 255, 255}));
    // Undoes the fill above, so that a write by either of the next two calls would show.
    output[0] = 7;
    const uint8_t input[3] = {0, 0, 0};
    transform.Transform(input, output, 0);
    transform.Transform(input, output, -5);
    EXPECT_EQ(output[0], 7);
    // Has no result to compare: the call must simply return before touching the null output.
    transform.Transform(input, nullptr, 1);
}

TEST_F(IccTransformTest, UnknownIntentsStillConvert) {
    // The values 4, -1 and 1000 lie outside the enum and are replaced by relative colorimetric
    // before the engine sees them.
    for (int32_t intent : {0, 1, 2, 3, 4, -1, 1000}) {
        IccTransform transform(&srgb_, {3, 0, false}, &srgb_, {3, 0, false}, intent);
        EXPECT_TRUE(transform.HasHandle()) << intent;
    }
}

}  // namespace
}  // namespace Core
