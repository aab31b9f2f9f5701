#include "ocr/object_fill.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ocr/box_distance.h"
#include "ocr/pixel_access.h"
#include "ocr/test_job.h"

namespace Ocr {
namespace {

constexpr int32_t kT = 160;

TEST(ObjectFill, FloodFillCountsAndBounds) {
    Testing::TestJob job;
    pixmap* image = job.Draw({
        "........",
        ".###....",
        ".#.#..#.",
        ".###...#",
        "........",
    });
    int32_t x0 = 1, y0 = 1, x1 = 1, y1 = 1;
    EXPECT_EQ(frame_nn(image, 1, 1, &x0, &y0, &x1, &y1, kT, 7, 0), 8);
    EXPECT_EQ(x0, 1);
    EXPECT_EQ(x1, 3);
    EXPECT_EQ(y1, 3);
    EXPECT_EQ(pixel_marks(image, 3, 3), 7);
    // Filled once: a second fill finds every mark.
    EXPECT_EQ(frame_nn(image, 2, 1, &x0, &y0, &x1, &y1, kT, 7, 0), 0);
    // The diagonal pair joins only with diagonal steps.
    EXPECT_EQ(mark_object(2, 6, 7, image, kT), 1);
    clear_marks(image, 7, 4);
    x0 = x1 = 6;
    y0 = y1 = 2;
    EXPECT_EQ(frame_nn(image, 6, 2, &x0, &y0, &x1, &y1, kT, 7, 1), 2);
    EXPECT_EQ(frame_nn(image, -1, 2, &x0, &y0, &x1, &y1, kT, 7, 1), 0);
}

TEST(ObjectFill, HolesAsTheRectangleShows) {
    Testing::TestJob job;
    // 3 x 3 with a light centre: 9 pixels, the one-pixel hole counts.
    job.Draw({"###", "#.#", "###"});
    holes_record holes;
    EXPECT_EQ(num_hole(0, 2, 0, 2, &job->image, kT, &holes), 1);
    EXPECT_EQ(holes.count, 1);
    EXPECT_EQ(holes.largest[0].size, 1);
    EXPECT_EQ(holes.largest[0].x, 1);
    EXPECT_EQ(holes.largest[0].y, 1);
    // Two pixels wide: no holes.
    EXPECT_EQ(num_hole(0, 1, 0, 2, &job->image, kT, nullptr), 0);

    // More than 40 pixels: a one-pixel hole is dropped, larger ones kept, largest first.
    job.Draw({
        "##########",
        "#.########",
        "########.#",
        "##...#####",
        "##...##..#",
        "##########",
    });
    EXPECT_EQ(num_hole(0, 9, 0, 5, &job->image, kT, &holes), 2);
    EXPECT_EQ(holes.largest[0].size, 6);
    EXPECT_EQ(holes.largest[0].x0, 2);
    EXPECT_EQ(holes.largest[0].x1, 4);
    EXPECT_EQ(holes.largest[0].y0, 3);
    EXPECT_EQ(holes.largest[0].y1, 4);
    EXPECT_EQ(holes.largest[1].size, 2);
    EXPECT_EQ(holes.largest[1].x, 7);  // first pixel, columns left to right
    EXPECT_EQ(holes.largest[1].y, 4);

    // A gap to the border opens a hole.
    job.Draw({"#####", "#...#", "#....", "#####"});
    EXPECT_EQ(num_hole(0, 4, 0, 3, &job->image, kT, nullptr), 0);
}

TEST(ObjectFill, ObjectsInARectangle) {
    Testing::TestJob job;
    job.Draw({
        ".#..#",
        ".....",
        ".#..#",
        ".#...",
    });
    EXPECT_EQ(num_obj(0, 4, 0, 3, &job->image, kT), 4);
    EXPECT_EQ(num_obj(0, 2, 0, 3, &job->image, kT), 2);
    EXPECT_EQ(num_obj(2, 3, 0, 3, &job->image, kT), 0);
    EXPECT_EQ(num_obj(3, 2, 0, 3, &job->image, kT), 0);  // empty rectangle
    // The page's own marks are untouched: the count works on a copy.
    EXPECT_EQ(pixel_marks(&job->image, 1, 0), 0);
}

box Box(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    box b{};
    b.x0 = x0;
    b.y0 = y0;
    b.x1 = x1;
    b.y1 = y1;
    return b;
}

TEST(BoxDistance, AlikeAndUnlike) {
    Testing::TestJob job;
    pixmap* image = job.Draw({
        "###...###...######",
        "#.#...#.#...#....#",
        "###...###...######",
    });
    const box a = Box(0, 0, 2, 2);
    const box same = Box(6, 0, 8, 2);
    const box wide = Box(12, 0, 17, 2);
    EXPECT_EQ(distance(&a, &a, image, image, kT), 0);
    EXPECT_EQ(distance(&a, &same, image, image, kT), 0);
    EXPECT_EQ(distance(&a, &wide, image, image, kT), 100);
    // Unlike pixels at the same size give a share between.
    const box light = Box(3, 0, 5, 2);
    const int32_t d = distance(&a, &light, image, image, kT);
    EXPECT_GT(d, 0);
    EXPECT_LT(d, 100);
}

}  // namespace
}  // namespace Ocr
