/*
 * Checks the blend functions at three levels: whole straight pixels from a table of cases, single
 * channels at the points where a formula changes branch or would divide by zero, and premultiplied
 * rows. The row test takes BlendPixel as its reference, so it relies on the pixel table for the
 * correctness of the colours themselves. Modes outside 1 to 11 are checked apart for pixels and
 * rows, because the two treat them differently.
 */
#include "engine/render/graphics/blend_modes.h"

#include <gtest/gtest.h>

#include "engine/render/graphics/pixel_formats.h"

namespace Graphics {
namespace {

// The pixels are straight ARGB, alpha in the top byte, as BlendPixel takes them.
struct BlendCase {
    int32_t mode;
    uint32_t source;
    uint32_t backdrop;
    uint32_t expected;
    int tolerance;  // per channel, for results that float rounding may move by one
};

class BlendPixelTest : public ::testing::TestWithParam<BlendCase> {};

TEST_P(BlendPixelTest, GivesTheCompositedPixel) {
    const BlendCase& c = GetParam();
    uint32_t got = BlendPixel(c.mode, c.source, c.backdrop);
    // Channels are compared one at a time, since a difference of one in a high byte would be huge
    // between the whole words.
    for (int shift = 0; shift <= 24; shift += 8) {
        int d = static_cast<int>((got >> shift) & 0xFF) -
                static_cast<int>((c.expected >> shift) & 0xFF);
        EXPECT_LE(std::abs(d), c.tolerance)
            << "mode " << c.mode << std::hex << " got " << got << " want " << c.expected;
    }
}

// The expected values follow from the formulas on fractions. Dodge with source 0x80 over 0x40 is
// 0.251 / (1 - 0.502) = 0.504, or 128; burn with 0x80 over 0xC0 is 1 - 0.247 / 0.502 = 0.508,
// which truncates to 129 and needs the tolerance of one against 0x80.
INSTANTIATE_TEST_SUITE_P(
    Modes, BlendPixelTest,
    ::testing::Values(
        // multiply over white keeps the source; over nothing it is the source itself
        BlendCase{kBlendMultiply, 0xFFFF8000u, 0xFFFFFFFFu, 0xFFFF8000u, 0},
        BlendCase{kBlendMultiply, 0xFFFF8000u, 0x00000000u, 0xFFFF8000u, 0},
        BlendCase{kBlendMultiply, 0xFF808080u, 0xFF808080u, 0xFF404040u, 1},
        // half-transparent black multiplied over white: halfway
        BlendCase{kBlendMultiply, 0x80000000u, 0xFFFFFFFFu, 0xFF7F7F7Fu, 1},
        BlendCase{kBlendScreen, 0xFF808080u, 0xFF808080u, 0xFFBFBFBFu, 1},
        BlendCase{kBlendScreen, 0xFF000000u, 0xFF123456u, 0xFF123456u, 0},
        // overlay is hard light with the roles exchanged: the backdrop decides the branch
        BlendCase{kBlendOverlay, 0xFFFFFFFFu, 0xFF404040u, 0xFF808080u, 1},
        BlendCase{kBlendOverlay, 0xFF000000u, 0xFFC0C0C0u, 0xFF808080u, 1},
        BlendCase{kBlendDarken, 0xFF0AC864u, 0xFF323232u, 0xFF0A3232u, 0},
        BlendCase{kBlendLighten, 0xFF0AC864u, 0xFF323232u, 0xFF32C864u, 0},
        BlendCase{kBlendColorDodge, 0xFFFFFFFFu, 0xFF101010u, 0xFFFFFFFFu, 0},
        BlendCase{kBlendColorDodge, 0xFF808080u, 0xFF404040u, 0xFF808080u, 1},
        BlendCase{kBlendColorBurn, 0xFF000000u, 0xFFF0F0F0u, 0xFF000000u, 0},
        BlendCase{kBlendColorBurn, 0xFF808080u, 0xFFC0C0C0u, 0xFF808080u, 1},
        BlendCase{kBlendHardLight, 0xFFFFFFFFu, 0xFF404040u, 0xFFFFFFFFu, 0},
        BlendCase{kBlendHardLight, 0xFF404040u, 0xFF808080u, 0xFF404040u, 1},
        BlendCase{kBlendSoftLight, 0xFF808080u, 0xFF123456u, 0xFF123456u, 1},
        BlendCase{kBlendDifference, 0xFFFFFFFFu, 0xFF4080C0u, 0xFFBF7F3Fu, 1},
        BlendCase{kBlendExclusion, 0xFFFFFFFFu, 0xFF4080C0u, 0xFFBF7F3Fu, 1},
        BlendCase{kBlendExclusion, 0xFF000000u, 0xFF4080C0u, 0xFF4080C0u, 1},
        // both fully transparent: fully transparent, not a division by zero
        BlendCase{kBlendMultiply, 0x00FFFFFFu, 0x00FFFFFFu, 0x00000000u, 0},
        BlendCase{kBlendSoftLight, 0x00000000u, 0x00000000u, 0x00000000u, 0},
        // a transparent source leaves an opaque backdrop as it was
        BlendCase{kBlendScreen, 0x00FF0000u, 0xFF123456u, 0xFF123456u, 1},
        // modes outside 1 to 11 give the source unchanged
        BlendCase{kBlendNormal, 0x80102030u, 0xFFFFFFFFu, 0x80102030u, 0},
        BlendCase{12, 0x80102030u, 0xFFFFFFFFu, 0x80102030u, 0},
        BlendCase{-1, 0x80102030u, 0xFFFFFFFFu, 0x80102030u, 0}),
    [](const auto& info) {
        // A test name may hold only letters, digits and underscores, so the minus sign of mode -1
        // has to go and 99 stands in. The index keeps names apart where a mode has several cases.
        return "Mode" + std::to_string(info.param.mode < 0 ? 99 : info.param.mode) + "_" +
               std::to_string(info.index);
    });

TEST(BlendChannelTest, SoftLightIsContinuousAtAQuarter) {
    // D(0.25) is 0.5 from both branches, so the result does not jump there.
    EXPECT_FLOAT_EQ(BlendChannel(kBlendSoftLight, 0.25f, 0.75f), 0.375f);
    // These two backdrops lie on either side of the change of branch, so a step between the
    // polynomial and the root would show as more than the tolerance.
    EXPECT_NEAR(BlendChannel(kBlendSoftLight, 0.2499f, 0.75f),
                BlendChannel(kBlendSoftLight, 0.2501f, 0.75f), 1e-3);
    // With a source of 1 the result is the inner curve itself, cb + 1 * (d - cb) = d, so a step
    // would show at full size.
    EXPECT_NEAR(BlendChannel(kBlendSoftLight, 0.2499f, 1.0f),
                BlendChannel(kBlendSoftLight, 0.2501f, 1.0f), 1e-3);
}

TEST(BlendChannelTest, DodgeAndBurnDoNotDivideByZero) {
    // The first and third checks hit the divisors that would be zero; the second and fourth have
    // quotients of 1.8, which must be held to 1.
    EXPECT_EQ(BlendChannel(kBlendColorDodge, 0.3f, 1.0f), 1.0f);
    EXPECT_EQ(BlendChannel(kBlendColorDodge, 0.9f, 0.5f), 1.0f);
    EXPECT_EQ(BlendChannel(kBlendColorBurn, 0.3f, 0.0f), 0.0f);
    EXPECT_EQ(BlendChannel(kBlendColorBurn, 0.1f, 0.5f), 0.0f);
}

TEST(BlendRowTest, MatchesBlendPixelAndLeavesUncoveredPixelsAlone) {
    const uint32_t straightSource[] = {0xFFFF8000u, 0x00FFFFFFu, 0x80406080u, 0xFF808080u};
    const uint32_t straightBackdrop[] = {0xFFFFFFFFu, 0x80336699u, 0xFF204060u, 0x00000000u};
    // Mode 0 is left out because there the row composites while BlendPixel returns the source, so
    // the two would not agree.
    for (int32_t mode = 1; mode <= 11; ++mode) {
        uint32_t source[4];
        uint32_t row[4];
        for (int i = 0; i < 4; ++i) {
            source[i] = Pixels::Premultiply(straightSource[i]);
            row[i] = Pixels::Premultiply(straightBackdrop[i]);
        }
        // The second pixel pairs a transparent source with a half-transparent backdrop, whose
        // bytes a trip through straight colour could alter; it must come back bit for bit.
        uint32_t untouched = row[1];
        BlendRowPremultiplied(mode, source, row, 4);
        EXPECT_EQ(row[1], untouched) << mode;
        for (int i : {0, 2, 3}) {
            uint32_t want =
                Pixels::Premultiply(BlendPixel(mode, straightSource[i], straightBackdrop[i]));
            for (int shift = 0; shift <= 24; shift += 8) {
                // The row starts from premultiplied bytes that are already rounded, while the
                // reference starts from the exact straight ones, so the two may part by a little
                // more than one rounding.
                EXPECT_NEAR(static_cast<int>((row[i] >> shift) & 0xFF),
                            static_cast<int>((want >> shift) & 0xFF), 2)
                    << "mode " << mode << " pixel " << i;
            }
        }
    }
}

TEST(BlendRowTest, OtherModesCompositeNormally) {
    uint32_t source[] = {Pixels::Premultiply(0x80FF0000u), 0xFF00FF00u};
    uint32_t row[] = {0xFF0000FFu, 0xFF0000FFu};
    // The first source is red at alpha 128, premultiplied to about 128, so the blue backdrop keeps
    // a weight of 127: alpha 128 + 127 = 255, red 128, blue 127. The second source is opaque and
    // leaves nothing of the backdrop.
    BlendRowPremultiplied(42, source, row, 2);
    EXPECT_EQ(row[0] >> 24, 0xFFu);
    EXPECT_NEAR(static_cast<int>((row[0] >> 16) & 0xFF), 128, 1);
    EXPECT_NEAR(static_cast<int>(row[0] & 0xFF), 127, 1);
    EXPECT_EQ(row[1], 0xFF00FF00u);
}

}  // namespace
}  // namespace Graphics
