#include "ocr/box_frames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "ocr/pixel_access.h"
#include "ocr/test_job.h"

namespace Ocr {
namespace {

constexpr int32_t kThreshold = 160;

// A box at (x, y) of the job's image, as the box scanner starts one.
BoxHolder StartBox(pixmap* image, int32_t x, int32_t y) {
    BoxHolder b(malloc_box(nullptr));
    b->x0 = b->x1 = b->x = x;
    b->y0 = b->y1 = b->y = y;
    b->num_parts = 1;
    b->p = image;
    return b;
}

bool IsBorderPixel(const pixmap* p, int32_t x, int32_t y) {
    if (pixel_value(p, x, y) >= kThreshold) {
        return false;
    }
    const int32_t around[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& d : around) {
        if (pixel_value(p, x + d[0], y + d[1]) >= kThreshold) {
            return true;
        }
    }
    return false;
}

TEST(FrameVector, OneDarkPixelIsOneVector) {
    Testing::TestJob job;
    pixmap* image = job.Draw({"...", ".#.", "..."});
    BoxHolder b = StartBox(image, 1, 1);
    EXPECT_EQ(frame_vector(b.get(), 1, 1, kThreshold, 2), 1);
    EXPECT_EQ(b->num_frames, 1);
    EXPECT_EQ(b->frame_end[0], 1);
    EXPECT_EQ(b->vectors[0][0], 1);
    EXPECT_EQ(b->vectors[0][1], 1);
    // The trace marks the pixel and its light horizontal neighbours.
    EXPECT_EQ(pixel_marks(image, 1, 1) & 1, 1);
    EXPECT_EQ(pixel_marks(image, 0, 1) & 1, 1);
    EXPECT_EQ(pixel_marks(image, 2, 1) & 1, 1);
}

TEST(FrameVector, RingHasAnOuterAndAnInnerFrame) {
    Testing::TestJob job;
    pixmap* image = job.Draw({
        "........",
        ".######.",
        ".######.",
        ".##..##.",
        ".##..##.",
        ".######.",
        ".######.",
        "........",
    });
    BoxHolder b = StartBox(image, 1, 1);
    const int32_t outer = frame_vector(b.get(), 1, 1, kThreshold, 2);
    EXPECT_EQ(outer, 20);  // the outer border of a 6 x 6 square
    EXPECT_EQ(b->x0, 1);
    EXPECT_EQ(b->x1, 6);
    EXPECT_EQ(b->y0, 1);
    EXPECT_EQ(b->y1, 6);
    // The square's four corners are its vectors.
    EXPECT_EQ(b->frame_end[0], 4);
    // The hole's border, traced from the dark pixel left of it.
    const int32_t inner = frame_vector(b.get(), 2, 3, kThreshold, 6);
    EXPECT_GT(inner, 0);
    EXPECT_EQ(b->num_frames, 2);
    EXPECT_NE(b->frame_vol[0], 0);
    EXPECT_NE(b->frame_vol[1], 0);
    EXPECT_LT(static_cast<int64_t>(b->frame_vol[0]) * b->frame_vol[1], 0);
    for (int32_t i = 0; i < total_vectors(b.get()); ++i) {
        EXPECT_TRUE(IsBorderPixel(image, b->vectors[i][0], b->vectors[i][1])) << i;
    }
}

TEST(FrameVector, LargeDiscIsThinnedToTheTable) {
    Testing::TestJob job;
    constexpr int32_t kSize = 161;
    constexpr double kRadius = 75.0;
    job.Blank(kSize, kSize, 255);
    const double centre = (kSize - 1) / 2.0;
    for (int32_t y = 0; y < kSize; ++y) {
        for (int32_t x = 0; x < kSize; ++x) {
            if (std::hypot(x - centre, y - centre) <= kRadius) {
                job.Set(x, y, 0);
            }
        }
    }
    // The leftmost dark pixel of the middle row starts the trace.
    const int32_t left = static_cast<int32_t>(std::ceil(centre - kRadius));
    BoxHolder b = StartBox(&job->image, left, static_cast<int32_t>(centre));
    EXPECT_GT(frame_vector(b.get(), left, static_cast<int32_t>(centre), kThreshold, 2), 400);
    const int32_t count = total_vectors(b.get());
    EXPECT_LE(count, kMaxFrameVectors);
    EXPECT_GT(count, 16);
    // Every vector on the border, and the vectors in border order: the angle round the centre
    // moves one way only, one turn in all.
    double turned = 0;
    int32_t forward = 0;
    int32_t backward = 0;
    for (int32_t i = 0; i < count; ++i) {
        EXPECT_TRUE(IsBorderPixel(&job->image, b->vectors[i][0], b->vectors[i][1])) << i;
        const int32_t j = (i + 1) % count;
        double step = std::atan2(b->vectors[j][1] - centre, b->vectors[j][0] - centre) -
                      std::atan2(b->vectors[i][1] - centre, b->vectors[i][0] - centre);
        if (step > M_PI) {
            step -= 2 * M_PI;
        } else if (step < -M_PI) {
            step += 2 * M_PI;
        }
        (step > 0 ? forward : backward) += 1;
        turned += step;
    }
    EXPECT_TRUE(forward == 0 || backward == 0) << forward << " " << backward;
    EXPECT_NEAR(std::fabs(turned), 2 * M_PI, 0.5);
}

TEST(FrameVector, AStartWithoutBorderLeavesTheTable) {
    Testing::TestJob job;
    pixmap* image = job.Draw({"....", ".##.", ".##.", "...."});
    BoxHolder b = StartBox(image, 1, 1);
    // The right neighbour of (1, 1) is dark like the start.
    EXPECT_EQ(frame_vector(b.get(), 1, 1, kThreshold, 6), -7);
    EXPECT_EQ(b->num_frames, 0);
    EXPECT_EQ(frame_vector(b.get(), -1, 1, kThreshold, 2), 0);
    EXPECT_EQ(b->num_frames, 0);
    b->num_frames = kMaxNumFrames;
    EXPECT_EQ(frame_vector(b.get(), 1, 1, kThreshold, 2), -2);
}

TEST(ReduceVectors, RemovesTheStraightestPoint) {
    BoxHolder b(malloc_box(nullptr));
    // A square with one extra point in the middle of its top edge.
    const int32_t points[5][2] = {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}};
    std::memcpy(b->vectors, points, sizeof(points));
    b->num_frames = 1;
    b->frame_end[0] = 5;
    reduce_vectors(b.get());
    ASSERT_EQ(b->frame_end[0], 4);
    EXPECT_EQ(b->vectors[1][0], 10);
    EXPECT_EQ(b->vectors[1][1], 0);
}

BoxHolder BoxWithFrames(int32_t frames, int32_t vectors_each, int32_t x0) {
    BoxHolder b(malloc_box(nullptr));
    b->x0 = x0;
    b->x1 = x0 + 9;
    b->y0 = 0;
    b->y1 = 9;
    b->num_parts = 1;
    b->num_frames = frames;
    int32_t at = 0;
    for (int32_t f = 0; f < frames; ++f) {
        for (int32_t v = 0; v < vectors_each; ++v, ++at) {
            b->vectors[at][0] = x0 + (v * 3) % 10;
            b->vectors[at][1] = (v * 7 + f) % 10;
        }
        b->frame_end[f] = at;
        b->frame_vol[f] = 10 + f;
    }
    return b;
}

TEST(MergeBoxes, FramesAndCounts) {
    Testing::TestJob job;
    // Apart: the parts add up.
    BoxHolder a = BoxWithFrames(1, 4, 0);
    BoxHolder far = BoxWithFrames(2, 4, 20);
    merge_boxes(a.get(), far.get());
    EXPECT_EQ(a->num_parts, 2);
    EXPECT_EQ(a->num_frames, 3);
    EXPECT_EQ(a->x1, 29);
    EXPECT_EQ(total_vectors(a.get()), 12);
    EXPECT_EQ(far->num_frames, 2);  // unchanged

    // A full box keeps its eight frames; overlapping boxes count a sub-box.
    BoxHolder full = BoxWithFrames(8, 10, 0);
    BoxHolder inner = BoxWithFrames(1, 10, 2);
    merge_boxes(full.get(), inner.get());
    EXPECT_EQ(full->num_frames, kMaxNumFrames);
    EXPECT_EQ(full->num_parts, 1);
    EXPECT_EQ(full->num_subboxes, 1);
    EXPECT_EQ(full->frame_vol[7], 17);

    // Too many vectors together are thinned to the table.
    BoxHolder big = BoxWithFrames(1, 100, 0);
    BoxHolder other = BoxWithFrames(1, 60, 5);
    merge_boxes(big.get(), other.get());
    EXPECT_EQ(total_vectors(big.get()), kMaxFrameVectors);
    EXPECT_EQ(big->num_frames, 2);
    EXPECT_EQ(total_vectors(other.get()), 60);
}

TEST(CutBox, EveryVectorLiesInTheBounds) {
    Testing::TestJob job;
    BoxHolder b(malloc_box(nullptr));
    // Frame 0 leaves the bounds on the right; frame 1 lies wholly outside.
    const int32_t points[][2] = {{0, 0}, {4, 0},  {9, 2},  {9, 6}, {4, 8},
                                 {0, 8}, {12, 1}, {14, 1}, {14, 3}};
    std::memcpy(b->vectors, points, sizeof(points));
    b->num_frames = 2;
    b->frame_end[0] = 6;
    b->frame_end[1] = 9;
    b->frame_vol[0] = 5;
    b->frame_vol[1] = 6;
    b->x0 = 0;
    b->x1 = 6;
    b->y0 = 0;
    b->y1 = 8;
    cut_box(b.get());
    ASSERT_EQ(b->num_frames, 1);
    EXPECT_EQ(b->frame_vol[0], 5);
    for (int32_t i = 0; i < total_vectors(b.get()); ++i) {
        EXPECT_GE(b->vectors[i][0], 0);
        EXPECT_LE(b->vectors[i][0], 6);
        EXPECT_GE(b->vectors[i][1], 0);
        EXPECT_LE(b->vectors[i][1], 8);
    }
    // The run outside kept its two ends, clamped: (6, 2) and (6, 6).
    EXPECT_EQ(total_vectors(b.get()), 6);
    EXPECT_EQ(b->vectors[2][0], 6);
    EXPECT_EQ(b->vectors[3][1], 6);
}

TEST(CopyBox, CopiesWithoutMarksAndLightOutside) {
    Testing::TestJob job;
    pixmap* image = job.Draw({"#.", ".#"});
    image->p[0] |= 5;  // marks are cleared in the copy
    std::vector<uint8_t> buffer(9, 7);
    pixmap target;
    target.p = buffer.data();
    EXPECT_EQ(copybox(image, 0, 0, 3, 3, &target, 9), 0);
    EXPECT_EQ(target.x, 3);
    EXPECT_EQ(target.y, 3);
    EXPECT_EQ(buffer, (std::vector<uint8_t>{0, 248, 248, 248, 0, 248, 248, 248, 248}));
    // Too small a buffer or a negative size leaves the target alone.
    EXPECT_EQ(copybox(image, 0, 0, 3, 4, &target, 9), 1);
    EXPECT_EQ(copybox(image, 0, 0, -1, 2, &target, 9), 1);
    EXPECT_EQ(target.y, 3);
}

}  // namespace
}  // namespace Ocr
