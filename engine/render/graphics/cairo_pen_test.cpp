/*
 * Checks what a CairoPen reports after each setter and what PrepareStroke puts on a context. The
 * tests read back through the getters, so they fix the mapping from public cap and join codes to
 * the stored caps. They also show that a refused value leaves the previous one in place. The last
 * test draws nothing: it needs a real context on a small image surface just to inspect line width,
 * dashes and status.
 */
#include "engine/render/graphics/cairo_pen.h"

#include <gtest/gtest.h>

#include "engine/render/graphics/cairo_brush.h"

namespace Graphics {
namespace {

TEST(CairoPenTest, StartsWithTheDefaults) {
    CairoPen pen(0x80112233u, 2.5f);
    EXPECT_EQ(pen.GetColor(), 0x80112233u);
    EXPECT_EQ(pen.GetWidth(), 2.5f);
    EXPECT_EQ(pen.GetLineCap(), kLineCapButt);
    EXPECT_EQ(pen.GetLineJoin(), kLineJoinMiter);
    EXPECT_EQ(pen.GetMiterLimit(), 10.0f);
    EXPECT_TRUE(pen.GetDashPattern().empty());
    EXPECT_EQ(pen.GetDashOffset(), 0.0f);
    EXPECT_TRUE(pen.GetTransform().IsIdentity());
}

struct CapCase {
    int32_t code;
    int32_t readBack;
    int32_t startCap;  // flat 0, square 1, round 2
    int32_t dashCap;
};

// The public code and the stored start cap use different numbering: code 1 is stored as round (2)
// and code 2 as square (1). Dashes have no square cap here, so code 2 leaves the dash cap flat
// (0).
TEST(CairoPenTest, LineCapCodes) {
    const CapCase cases[] = {{0, 0, 0, 0}, {1, 1, 2, 2}, {2, 2, 1, 0}};
    for (const CapCase& c : cases) {
        CairoPen pen(0xFF000000u, 1.0f);
        pen.SetLineCap(c.code);
        EXPECT_EQ(pen.GetLineCap(), c.readBack);
        EXPECT_EQ(pen.GetStartCap(), c.startCap);
        EXPECT_EQ(pen.GetDashCap(), c.dashCap);
    }
    CairoPen pen(0xFF000000u, 1.0f);
    pen.SetLineCap(2);
    pen.SetLineCap(7);  // not a cap: nothing changes
    pen.SetLineCap(-1);
    EXPECT_EQ(pen.GetLineCap(), 2);
}

TEST(CairoPenTest, LineJoinCodes) {
    const std::pair<int32_t, int32_t> cases[] = {{0, 0}, {1, 1}, {2, 2}};
    for (const auto& [code, readBack] : cases) {
        CairoPen pen(0xFF000000u, 1.0f);
        pen.SetLineJoin(code);
        EXPECT_EQ(pen.GetLineJoin(), readBack);
    }
    CairoPen pen(0xFF000000u, 1.0f);
    pen.SetLineJoin(1);
    pen.SetLineJoin(3);
    EXPECT_EQ(pen.GetLineJoin(), 1);
}

// An empty list does not mean a solid line: it is stored as one dash of length 1. ResetDashPattern
// is what brings back the empty pattern.
TEST(CairoPenTest, DashPatterns) {
    CairoPen pen(0xFF000000u, 1.0f);
    pen.SetDashPattern({});
    EXPECT_EQ(pen.GetDashPattern(), std::vector<float>{1.0f});
    pen.SetDashPattern({3.0f, 1.0f});
    EXPECT_EQ(pen.GetDashPattern(), (std::vector<float>{3.0f, 1.0f}));
    // Lengths the drawing library would refuse leave the pattern as it was.
    pen.SetDashPattern({0.0f, 0.0f});
    pen.SetDashPattern({2.0f, -1.0f});
    EXPECT_EQ(pen.GetDashPattern(), (std::vector<float>{3.0f, 1.0f}));
    // The refusal is silent to the caller apart from this status, which stays readable after the
    // call.
    EXPECT_EQ(pen.GetLastStatus(), CAIRO_STATUS_INVALID_DASH);
    pen.SetDashOffset(1.5f);
    EXPECT_EQ(pen.GetDashOffset(), 1.5f);
    pen.ResetDashPattern();
    EXPECT_TRUE(pen.GetDashPattern().empty());
}

// Zero is a valid width, the hairline, so the check must turn away negative and NaN widths without
// catching zero.
TEST(CairoPenTest, WidthZeroIsKeptAndBadValuesAreRefused) {
    CairoPen pen(0xFF000000u, 0.0f);
    EXPECT_EQ(pen.GetWidth(), 0.0f);
    pen.SetWidth(3.0f);
    pen.SetWidth(-1.0f);
    pen.SetWidth(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(pen.GetWidth(), 3.0f);
    pen.SetMiterLimit(4.0f);
    EXPECT_EQ(pen.GetMiterLimit(), 4.0f);
    pen.SetMiterLimit(std::numeric_limits<float>::infinity());
    EXPECT_EQ(pen.GetMiterLimit(), 4.0f);
}

TEST(CairoPenTest, PenOfAGradientBrushReportsBlack) {
    CairoBrush gradient(Math::Point(0, 0), Math::Point(10, 0), 0xFFFF0000u, 0xFF0000FFu);
    CairoPen pen(gradient, 2.0f);
    EXPECT_EQ(pen.GetColor(), 0xFF000000u);
    EXPECT_NE(pen.GetBrushPattern(), nullptr);
    // With a gradient there is no single colour to change, so the pen goes on reporting opaque
    // black after SetColor.
    pen.SetColor(0xFF00FF00u);
    EXPECT_EQ(pen.GetColor(), 0xFF000000u);
    CairoPen solid(0xFF00FF00u, 1.0f);
    EXPECT_EQ(solid.GetBrushPattern(), nullptr);
}

TEST(CairoPenTest, StrokeSetupRefusesACollapsingPenMatrix) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
    cairo_t* cr = cairo_create(surface);
    cairo_matrix_t identity;
    cairo_matrix_init_identity(&identity);
    CairoPen pen(0xFF000000u, 2.0f);
    pen.SetDashPattern({2.0f, 1.0f});
    EXPECT_TRUE(pen.PrepareStroke(cr, identity));
    EXPECT_EQ(cairo_get_line_width(cr), 2.0);
    double dashes[2];
    double offset = 0;
    cairo_get_dash(cr, dashes, &offset);
    // The first dash is 2.0 pen widths and the width is 2.0, so the context receives 4.0 user
    // units.
    EXPECT_EQ(dashes[0], 4.0);  // in pen widths
    pen.Transform().Set(0, 0, 0, 0, 0, 0);
    EXPECT_FALSE(pen.PrepareStroke(cr, identity));
    // The zero matrix must be refused before it reaches the context: cairo puts a context given a
    // non-invertible matrix into an error state that lasts.
    EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

}  // namespace
}  // namespace Graphics
