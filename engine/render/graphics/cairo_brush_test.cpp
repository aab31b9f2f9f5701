/*
 * Checks the brush through the cairo pattern it exposes: colour fractions, pattern matrices, and
 * pixels painted with it. The cases cover solid, texture and gradient brushes, including refused
 * colour changes, a matrix without an inverse and an image with no pixels.
 */
#include "engine/render/graphics/cairo_brush.h"

#include <gtest/gtest.h>

#include "engine/render/graphics/cairo_image.h"

namespace Graphics {
namespace {

TEST(CairoBrushTest, SolidColourRoundTripsWithAlpha) {
    CairoBrush brush(0xFF000000u);
    EXPECT_EQ(brush.GetKind(), CairoBrush::kSolid);
    brush.SetColor(0x40A0B0C0u);
    EXPECT_EQ(brush.GetColor(), 0x40A0B0C0u);
    double r, g, b, a;
    cairo_pattern_get_rgba(brush.GetPattern(), &r, &g, &b, &a);
    // Alpha sits in the top byte: 0x40 is 64/255, about 0.251, and red 0xA0 is about 0.627.
    EXPECT_NEAR(a, 0x40 / 255.0, 1e-9);
    EXPECT_NEAR(r, 0xA0 / 255.0, 1e-9);
}

TEST(CairoBrushTest, OtherKindsReportBlackAndIgnoreSetColor) {
    CairoImage image(2, 2, kImageFormatArgb32);
    CairoBrush texture(image);
    // Neither end colour is black, so the black reported below is the fixed answer for brushes
    // that are not solid.
    CairoBrush gradient(Math::Point(0, 0), Math::Point(1, 0), 0xFFFFFFFFu, 0xFF00FF00u);
    for (CairoBrush* brush : {&texture, &gradient}) {
        EXPECT_EQ(brush->GetColor(), 0xFF000000u);
        brush->SetColor(0xFFFF0000u);
        EXPECT_EQ(brush->GetColor(), 0xFF000000u);
    }
    EXPECT_EQ(texture.GetKind(), CairoBrush::kTexture);
    EXPECT_EQ(gradient.GetKind(), CairoBrush::kLinearGradient);
}

TEST(CairoBrushTest, MatrixReachesTexturesAndGradientsOnly) {
    CairoBrush gradient(Math::Point(0, 0), Math::Point(10, 0), 0xFF000000u, 0xFFFFFFFFu);
    gradient.Transform().Translate(5, 0, false);
    cairo_matrix_t m;
    cairo_pattern_get_matrix(gradient.GetPattern(), &m);
    EXPECT_EQ(m.x0, -5.0);  // pattern space is user space moved back

    CairoBrush solid(0xFF00FF00u);
    cairo_pattern_t* before = solid.GetPattern();
    solid.Transform().Translate(5, 0, false);
    cairo_pattern_get_matrix(solid.GetPattern(), &m);
    EXPECT_EQ(m.x0, 0.0);
    // The same pointer shows that a matrix change does not rebuild a solid brush's pattern.
    EXPECT_EQ(solid.GetPattern(), before);

    // A collapsing matrix is recorded and the last usable one stays.
    gradient.Transform().Set(0, 0, 0, 0, 0, 0);
    EXPECT_EQ(gradient.GetLastStatus(), CAIRO_STATUS_INVALID_MATRIX);
    // ApplyTransform returns before handing over the collapsed matrix, so the pattern itself never
    // enters an error state.
    EXPECT_EQ(cairo_pattern_status(gradient.GetPattern()), CAIRO_STATUS_SUCCESS);
    cairo_pattern_get_matrix(gradient.GetPattern(), &m);
    EXPECT_EQ(m.x0, -5.0);
}

TEST(CairoBrushTest, TextureOutlivesItsImage) {
    std::unique_ptr<CairoBrush> brush;
    {
        CairoImage image(1, 1, kImageFormatArgb32);
        LockedBits bits = image.LockBits(true);
        *reinterpret_cast<uint32_t*>(bits.second) = 0xFF336699u;
        image.UnlockBits();
        brush = std::make_unique<CairoBrush>(image);
    }
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 3, 3);
    cairo_t* cr = cairo_create(target);
    cairo_set_source(cr, brush->GetPattern());
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(target);
    auto* pixels = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(target));
    // With alpha 0xFF, premultiplied and straight values are equal, so the pixel compares
    // directly.
    EXPECT_EQ(pixels[0], 0xFF336699u);
    // In a target 3 pixels wide, index 4 is column 1 of row 1, outside the single source pixel.
    EXPECT_EQ(pixels[4], 0xFF336699u);  // tiled
    cairo_surface_destroy(target);

    // An image of size 0 has no surface to copy, so the brush falls back to its one transparent
    // pixel.
    CairoImage failed(0, 0, kImageFormatArgb32);
    CairoBrush empty(failed);
    EXPECT_EQ(cairo_pattern_status(empty.GetPattern()), CAIRO_STATUS_SUCCESS);
}

}  // namespace
}  // namespace Graphics
