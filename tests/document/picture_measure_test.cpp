// How far two pictures of a page differ, measured on pictures made in the test.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/document/picture_measure.h"

namespace {

using namespace PictureMeasure;

// The measure itself: a picture against itself, against a copy with one pixel
// in four changed and against one whose pixels differ by exactly the limit.
TEST(RenderCompareMeasure, CountsOnlyPixelsBeyondTheLimit) {
    Picture white{4, 4, std::vector<uint32_t>(16, 0xFFFFFFFFu)};
    EXPECT_EQ(DifferingShare(white, white), 0.0);
    Picture marked = white;
    for (int i = 0; i < 16; i += 4) {
        marked.pixels[i] = 0xFFFF00FFu;  // green gone
    }
    EXPECT_DOUBLE_EQ(DifferingShare(white, marked), 0.25);
    Picture close{4, 4, std::vector<uint32_t>(16, 0xFFDFDFDFu)};
    EXPECT_EQ(DifferingShare(white, close), 0.0);
    // Only the common area counts; no common area is all different.
    Picture wider{5, 4, std::vector<uint32_t>(20, 0xFFFFFFFFu)};
    EXPECT_EQ(DifferingShare(white, wider), 0.0);
    EXPECT_EQ(DifferingShare(white, Picture{}), 1.0);
    // Ink: the four green-less pixels are dark in a channel; the light grey is
    // not.
    EXPECT_DOUBLE_EQ(InkShare(marked), 0.25);
    EXPECT_EQ(InkShare(close), 0.0);
}

}  // namespace
