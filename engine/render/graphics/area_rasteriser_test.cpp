#include "engine/render/graphics/area_rasteriser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace Graphics {
namespace {

// An 8-bit alpha image, zeroed.
struct Mask {
    Mask(int width, int height)
        : surface(cairo_image_surface_create(CAIRO_FORMAT_A8, width, height),
                  cairo_surface_destroy) {}
    double Coverage(int x, int y) const {
        cairo_surface_flush(surface.get());
        const unsigned char* pixels = cairo_image_surface_get_data(surface.get());
        return pixels[y * cairo_image_surface_get_stride(surface.get()) + x] / 255.0;
    }
    int Width() const { return cairo_image_surface_get_width(surface.get()); }
    int Height() const { return cairo_image_surface_get_height(surface.get()); }
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface;
};

cairo_matrix_t Identity() {
    cairo_matrix_t identity;
    cairo_matrix_init_identity(&identity);
    return identity;
}

bool Draw(const PathData& path, Mask& mask, int left = 0, int top = 0) {
    return AreaRasteriser::ForThisThread().Draw(path, Identity(), left, top, mask.surface.get());
}

// One byte of coverage, and the rasteriser's rounding of a quarter down by one more.
constexpr double kByte = 2.0 / 255.0;

TEST(AreaRasteriserTest, ARectangleCoversEachPixelByTheAreaItTakesOfIt) {
    PathData rectangle(true);
    rectangle.AddRectangle(1.25f, 1.5f, 3.5f, 1.75f);
    Mask mask(6, 5);
    ASSERT_TRUE(Draw(rectangle, mask));
    // x from 1.25 to 4.75, y from 1.5 to 3.25: the share of each column and row.
    const double columns[] = {0, 0.75, 1, 1, 0.75, 0};
    const double rows[] = {0, 0.5, 1, 0.25, 0};
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_NEAR(mask.Coverage(x, y), columns[x] * rows[y], kByte) << x << "," << y;
}

TEST(AreaRasteriserTest, TheMaskIsPlacedAtItsOrigin) {
    PathData rectangle(true);
    rectangle.AddRectangle(11.0f, 21.5f, 2.0f, 1.0f);
    Mask mask(4, 4);
    ASSERT_TRUE(Draw(rectangle, mask, 10, 20));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const double expected = (x == 1 || x == 2) ? (y == 1 || y == 2 ? 0.5 : 0.0) : 0.0;
            EXPECT_NEAR(mask.Coverage(x, y), expected, kByte) << x << "," << y;
        }
}

TEST(AreaRasteriserTest, ADiagonalEdgeHalvesThePixelsItCuts) {
    const Math::Point corners[] = {{0, 0}, {4, 0}, {0, 4}};
    PathData triangle(true);
    triangle.AddPolygon(corners);
    Mask mask(5, 5);
    ASSERT_TRUE(Draw(triangle, mask));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            const double expected = x + y < 3 ? 1.0 : x + y == 3 ? 0.5 : 0.0;
            EXPECT_NEAR(mask.Coverage(x, y), expected, kByte) << x << "," << y;
        }
}

// An edge that runs across many pixels of a row: each pixel takes the area under the edge.
TEST(AreaRasteriserTest, AShallowEdgeCoversEachPixelOfItsRowByTheAreaBelowIt) {
    for (const bool downwards : {true, false}) {
        // Between y = x / 10 and y = 1: pixel x of the row takes 1 - (x + 0.5) / 10. Drawn both
        // ways round, which only turns the edges.
        const Math::Point forwards[] = {{0, 0}, {10, 1}, {0, 1}};
        const Math::Point backwards[] = {{0, 1}, {10, 1}, {0, 0}};
        PathData wedge(true);
        wedge.AddPolygon(downwards ? forwards : backwards);
        Mask mask(11, 2);
        ASSERT_TRUE(Draw(wedge, mask));
        for (int x = 0; x < 11; ++x) {
            const double expected = x < 10 ? 1.0 - (x + 0.5) / 10.0 : 0.0;
            EXPECT_NEAR(mask.Coverage(x, 0), expected, kByte) << x << " " << downwards;
            EXPECT_NEAR(mask.Coverage(x, 1), 0.0, kByte) << x << " " << downwards;
        }
    }
}

// A circle of four curves: each pixel as much as the disc takes of it, found by sampling the
// pixel on a fine grid.
TEST(AreaRasteriserTest, ACurvedEdgeCoversEachPixelAsTheCurveDoes) {
    struct Case {
        double radius;
        double centreX;
        double centreY;
    };
    const Case cases[] = {{2.3, 3.1, 3.4}, {5.0, 7.0, 7.0}, {11.7, 13.2, 12.9}};
    for (const Case& c : cases) {
        PathData circle(true);
        const auto r = static_cast<float>(c.radius);
        circle.AddEllipse(static_cast<float>(c.centreX) - r, static_cast<float>(c.centreY) - r,
                          2 * r, 2 * r);
        const int side = static_cast<int>(std::ceil(c.centreX + c.radius)) + 2;
        Mask mask(side, side);
        ASSERT_TRUE(Draw(circle, mask));
        constexpr int kSamples = 64;
        double largest = 0.0;
        double total = 0.0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                int inside = 0;
                for (int j = 0; j < kSamples; ++j)
                    for (int i = 0; i < kSamples; ++i) {
                        const double dx = x + (i + 0.5) / kSamples - c.centreX;
                        const double dy = y + (j + 0.5) / kSamples - c.centreY;
                        inside += dx * dx + dy * dy < c.radius * c.radius;
                    }
                const double expected = static_cast<double>(inside) / (kSamples * kSamples);
                largest = std::max(largest, std::abs(mask.Coverage(x, y) - expected));
                total += mask.Coverage(x, y);
            }
        const std::string name = "radius " + std::to_string(c.radius);
        // The grid's own error on an edge pixel is about a sixtieth, and the chords of the curve
        // and the rounding of each edge pixel take a little from the disc.
        const double area = std::numbers::pi * c.radius * c.radius;
        EXPECT_LT(largest, 0.04) << name;
        EXPECT_NEAR(total, area, 0.01 * area) << name;
    }
}

TEST(AreaRasteriserTest, TheFillRuleDecidesWhetherAnInnerFigureOfTheSameTurnIsAHole) {
    for (const bool winding : {true, false}) {
        PathData squares(winding);
        squares.AddRectangle(0, 0, 6, 6);
        squares.AddRectangle(2, 2, 2, 2);
        Mask mask(6, 6);
        ASSERT_TRUE(Draw(squares, mask));
        EXPECT_NEAR(mask.Coverage(0, 0), 1.0, kByte) << winding;
        EXPECT_NEAR(mask.Coverage(3, 3), winding ? 1.0 : 0.0, kByte) << winding;
    }
}

// Figures that are not closed, and segments with no figure before them, are filled as the
// drawing library fills them.
TEST(AreaRasteriserTest, FiguresAreClosedAsAFillClosesThem) {
    struct Case {
        const char* name;
        PathData path;
    };
    std::vector<Case> cases;
    {
        PathData open(true);
        open.AddLine({1, 1}, {9, 1});
        open.AddLine({9, 1}, {9, 7});
        cases.push_back({"an open figure", open});
    }
    {
        PathData after(true);
        after.AddLine({1, 1}, {9, 1});
        after.AddLine({9, 1}, {9, 7});
        after.CloseFigure();
        after.AddLine({9, 7}, {1, 7});
        cases.push_back({"a figure after a closed one", after});
    }
    {
        PathData curve(true);
        curve.AddBezier({1, 7}, {1, 0}, {9, 0}, {9, 7});
        cases.push_back({"a curve", curve});
    }
    for (const Case& c : cases) {
        Mask ours(10, 8);
        ASSERT_TRUE(Draw(c.path, ours)) << c.name;
        Mask theirs(10, 8);
        cairo_t* cr = cairo_create(theirs.surface.get());
        c.path.AppendTo(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        cairo_fill(cr);
        cairo_destroy(cr);
        double ink = 0.0;
        double theirInk = 0.0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 10; ++x) {
                // The drawing library samples fifteen rows a pixel.
                EXPECT_NEAR(ours.Coverage(x, y), theirs.Coverage(x, y), 0.1)
                    << c.name << " " << x << "," << y;
                ink += ours.Coverage(x, y);
                theirInk += theirs.Coverage(x, y);
            }
        EXPECT_GT(ink, 10.0) << c.name;
        EXPECT_NEAR(ink, theirInk, 0.01 * theirInk) << c.name;
    }
}

TEST(AreaRasteriserTest, WhatCannotBeDrawnSoIsRefused) {
    PathData rectangle(true);
    rectangle.AddRectangle(1, 1, 2, 2);
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> colour(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4), cairo_surface_destroy);
    EXPECT_FALSE(AreaRasteriser::ForThisThread().Draw(rectangle, Identity(), 0, 0, colour.get()));
    Mask mask(4, 4);
    EXPECT_FALSE(Draw(PathData(true), mask));
    // Reaching beyond the mask, by a point or by the placement.
    PathData wide(true);
    wide.AddRectangle(1, 1, 4, 2);
    EXPECT_FALSE(Draw(wide, mask));
    EXPECT_FALSE(Draw(rectangle, mask, 2, 0));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(mask.Coverage(x, y), 0.0) << x << "," << y;
}

}  // namespace
}  // namespace Graphics
