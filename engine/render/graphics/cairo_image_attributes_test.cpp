#include "engine/render/graphics/cairo_image_attributes.h"

#include <gtest/gtest.h>

namespace Graphics {
namespace {

TEST(ColorAdjustmentsTest, ColorKeyMakesEveryChannelInRangeTransparent) {
    CairoImageAttributes attributes;
    attributes.SetColorKey(0xFF101010u, 0xFF202020u);
    uint32_t pixels[] = {0xFF151515u, 0xFF101020u, 0xFF0F1515u, 0xFF152115u, 0x80151515u};
    attributes.GetAdjustments()->Apply(pixels, 5);
    EXPECT_EQ(pixels[0] >> 24, 0u);
    EXPECT_EQ(pixels[1] >> 24, 0u);
    EXPECT_EQ(pixels[2], 0xFF0F1515u);  // red below the range
    EXPECT_EQ(pixels[3], 0xFF152115u);  // green above it
    EXPECT_EQ(pixels[4] >> 24, 0u);     // alpha is not compared
}

TEST(ColorAdjustmentsTest, RemapTableReplacesExactColoursFirstEntryWins) {
    CairoImageAttributes attributes;
    attributes.SetRemapTable(
        {{0xFFFF0000u, 0xFF00FF00u}, {0xFF0000FFu, 0x00000000u}, {0xFFFF0000u, 0xFFFFFFFFu}});
    uint32_t pixels[] = {0xFFFF0000u, 0xFF0000FFu, 0xFEFF0000u};
    attributes.GetAdjustments()->Apply(pixels, 3);
    EXPECT_EQ(pixels[0], 0xFF00FF00u);
    EXPECT_EQ(pixels[1], 0x00000000u);
    EXPECT_EQ(pixels[2], 0xFEFF0000u);
}

TEST(ColorAdjustmentsTest, ColorMatrixWorksOnRowVectors) {
    CairoImageAttributes attributes;
    ColorMatrix matrix = ColorMatrix::Identity();
    matrix.m[3][3] = 0.5f;  // alpha scale
    matrix.m[0][0] = 0.0f;  // red out of ...
    matrix.m[2][0] = 1.0f;  // ... blue in
    matrix.m[4][1] = 0.2f;  // green offset
    attributes.SetColorMatrix(matrix);
    uint32_t pixels[] = {0xFF1020F0u};
    attributes.GetAdjustments()->Apply(pixels, 1);
    EXPECT_EQ(pixels[0] >> 24, 128u);
    EXPECT_EQ((pixels[0] >> 16) & 0xFF, 0xF0u);
    EXPECT_EQ((pixels[0] >> 8) & 0xFF, 0x20u + 51u);
    EXPECT_EQ(pixels[0] & 0xFF, 0xF0u);
}

TEST(ColorAdjustmentsTest, KeyBeforeRemapBeforeMatrix) {
    CairoImageAttributes attributes;
    attributes.SetColorKey(0xFF000000u, 0xFF000000u);
    attributes.SetRemapTable({{0xFFFFFFFFu, 0xFF000000u}});
    ColorMatrix matrix = ColorMatrix::Identity();
    matrix.m[4][0] = 1.0f;  // red to full
    attributes.SetColorMatrix(matrix);
    // black is keyed out and skips the rest; white is remapped to black, which the key no
    // longer sees, and then the matrix turns it red
    uint32_t pixels[] = {0xFF000000u, 0xFFFFFFFFu};
    attributes.GetAdjustments()->Apply(pixels, 2);
    EXPECT_EQ(pixels[0] >> 24, 0u);
    EXPECT_EQ(pixels[1], 0xFFFF0000u);
}

TEST(ColorAdjustmentsTest, EmptyUntilSomethingIsSet) {
    CairoImageAttributes attributes;
    EXPECT_TRUE(attributes.GetAdjustments()->IsEmpty());
    uint64_t before = attributes.GetAdjustments()->Generation();
    attributes.SetColorKey(0, 0);
    EXPECT_FALSE(attributes.GetAdjustments()->IsEmpty());
    EXPECT_NE(attributes.GetAdjustments()->Generation(), before);
}

}  // namespace
}  // namespace Graphics
