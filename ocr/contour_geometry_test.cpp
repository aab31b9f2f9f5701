#include "ocr/contour_geometry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ocr/test_job.h"

namespace Ocr {
namespace {

// A box 0..9 by 0..9 whose frame is the square's corners with a dent at (5, 3).
box Square() {
    box b{};
    b.x1 = 9;
    b.y1 = 9;
    const int32_t points[6][2] = {{0, 0}, {5, 3}, {9, 0}, {9, 9}, {5, 9}, {0, 9}};
    std::memcpy(b.vectors, points, sizeof(points));
    b.num_frames = 1;
    b.frame_end[0] = 6;
    return b;
}

TEST(ContourGeometry, ChordDeviation) {
    Testing::TestJob job;
    const box b = Square();
    EXPECT_EQ(chord_deviation(&b, 2, 2), 0);
    EXPECT_EQ(chord_deviation(&b, 3, 4), 0);  // neighbours
    // The dent lies 3 of 10 rows below the chord from (0, 0) to (9, 0): (3 * 1024 / 10)^2.
    EXPECT_EQ(chord_deviation(&b, 0, 2), 307 * 307);
    // Wrapping from the last vector round to the first: (0, 0) against the chord from (0, 9) to
    // (5, 3); t = (47 * 1024) / 61 = 788, the reference point (4, 4), 409 per axis.
    EXPECT_EQ(chord_deviation(&b, 5, 1), 2 * 409 * 409);
    box none{};
    EXPECT_EQ(chord_deviation(&none, 0, 0), -1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(chord_deviation(&b, 0, 6), -1);
    EXPECT_EQ(chord_deviation(&b, -1, 2), -1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("idx out of range"), std::string::npos);
}

TEST(ContourGeometry, ClosestFrameVector) {
    Testing::TestJob job;
    box b = Square();
    EXPECT_EQ(closest_frame_vector(&b, 0, 5, 9, 9), 3);
    EXPECT_EQ(closest_frame_vector(&b, 0, 5, 6, 3), 1);
    // Ties: the first met after i wins: (5, 9) and (9, 9) are as near to (7, 9).
    EXPECT_EQ(closest_frame_vector(&b, 3, 5, 7, 9), 3);
    EXPECT_EQ(closest_frame_vector(&b, 4, 5, 7, 9), 4);
    // With i beyond j the walk wraps from the frame's end to its start.
    EXPECT_EQ(closest_frame_vector(&b, 4, 1, 0, 0), 0);
    // Nothing nearer than the start bound: j.
    b.frame_end[0] = 2;
    EXPECT_EQ(closest_frame_vector(&b, 1, 1, 1000, 1000), 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(closest_frame_vector(&b, 0, 2, 0, 0), -1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("idx 0-2 out of range"),
              std::string::npos);
}

}  // namespace
}  // namespace Ocr
