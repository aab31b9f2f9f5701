#include "ocr/shape_probes.h"

#include <gtest/gtest.h>

#include "ocr/test_job.h"

namespace Ocr {
namespace {

constexpr int32_t kT = 160;

class ShapeProbes : public ::testing::Test {
protected:
    ShapeProbes() {
        image = job.Draw({
            "..........",
            ".####.....",
            ".#..#..##.",
            ".####..##.",
            "..........",
        });
    }
    Testing::TestJob job;
    pixmap* image;
};

TEST_F(ShapeProbes, RegionColours) {
    EXPECT_EQ(region_colours(5, 6, 0, 4, image, kT, 1), 0);  // all light, asking for dark
    EXPECT_EQ(region_colours(5, 6, 0, 4, image, kT, 3), 2);
    EXPECT_EQ(region_colours(0, 9, 0, 4, image, kT, 3), 3);
    EXPECT_EQ(region_colours(7, 8, 2, 3, image, kT, 2), 0);    // all dark, asking for light
    EXPECT_EQ(region_colours(-5, 1, -5, 1, image, kT, 1), 1);  // clipped to the image
    EXPECT_EQ(region_colours(20, 30, 0, 4, image, kT, 3), 0);  // empty after clipping
}

TEST_F(ShapeProbes, RunLength) {
    struct Case {
        int32_t direction, x, y, max, want_dark, expected;
    };
    const Case cases[] = {
        {kRight, 1, 1, 10, 1, 4}, {kRight, 1, 1, 3, 1, 3},   {kLeft, 4, 1, 10, 1, 4},
        {kDown, 1, 1, 10, 1, 3},  {kUp, 1, 3, 10, 1, 3},     {kRight, 0, 1, 10, 1, 0},
        {kRight, 0, 1, 10, 0, 1}, {kRight, 5, 0, 100, 0, 5}, {kRight, 10, 1, 10, 0, 0},
        {kDown, 2, 2, 10, 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run_length(c.direction, c.y, image, c.x, c.max, kT, c.want_dark), c.expected)
            << c.direction << " " << c.x << "," << c.y;
    }
}

TEST_F(ShapeProbes, CountCrossings) {
    EXPECT_EQ(count_crossings(0, 2, 9, 2, image, kT), 3);  // ring, ring, square
    EXPECT_EQ(count_crossings(0, 1, 9, 1, image, kT), 1);
    EXPECT_EQ(count_crossings(1, 1, 1, 1, image, kT), 1);  // one point, dark
    EXPECT_EQ(count_crossings(2, 0, 2, 4, image, kT), 2);
    EXPECT_EQ(count_crossings(-5, 2, -1, 2, image, kT), 0);  // outside is light
}

TEST_F(ShapeProbes, LinePercentages) {
    EXPECT_EQ(line_dark_percent(1, 1, 4, 1, image, kT), 100);
    EXPECT_EQ(line_dark_percent(0, 1, 9, 1, image, kT), 40);
    EXPECT_EQ(line_colour_percent(1, 1, 4, 1, image, kT, 100), 100);
    // Light wanted: a dark pixel with dark on both sides is a miss.
    EXPECT_EQ(line_colour_percent(1, 2, 4, 2, image, kT, 101), 50);
    // A line one row beside a stroke still counts as on it.
    EXPECT_EQ(line_dark_percent(1, 0, 4, 0, image, kT), 0);
    EXPECT_EQ(line_colour_percent(1, 0, 4, 0, image, kT, 100), 100);
    EXPECT_EQ(line_colour_percent(5, 0, 5, 4, image, kT, 100), 0);
}

TEST_F(ShapeProbes, PixelWalk) {
    // Down through light until the ring's top, then stop on dark.
    int32_t x = 2;
    int32_t y = 0;
    pixel_walk(image, &x, &y, 0, 9, 0, 4, kT, kDown, kStop);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 1);
    // Right on light, down on dark: the walk ends on the first position outside.
    x = 5;
    y = 0;
    pixel_walk(image, &x, &y, 0, 9, 0, 4, kT, kRight, kDown);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 0);
    x = 7;
    y = 2;
    pixel_walk(image, &x, &y, 0, 9, 0, 4, kT, kRight, kDown);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 4);
    // A start left of x0 does nothing.
    x = 0;
    y = 0;
    pixel_walk(image, &x, &y, 1, 9, 0, 4, kT, kRight, kRight);
    EXPECT_EQ(x, 0);
}

TEST_F(ShapeProbes, PointsJoined) {
    Testing::TestJob other;
    pixmap* p = other.Draw({
        "#....",
        "#.#..",
        "###.#",
    });
    EXPECT_EQ(points_joined(p, 0, 2, 2, kT), 1);  // round the bottom
    EXPECT_EQ(points_joined(p, 0, 2, 1, kT), 0);  // the way round leaves the rectangle
    EXPECT_EQ(points_joined(p, 0, 4, 2, kT), 0);  // the lone pixel
    EXPECT_EQ(points_joined(p, 1, 0, 0, kT), 1);
}

}  // namespace
}  // namespace Ocr
