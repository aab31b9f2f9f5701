#include "OCR/OCR/pixel_access.h"

#include <gtest/gtest.h>

#include "OCR/OCR/test_job.h"

namespace Ocr {
namespace {

TEST(PixelAccess, ValuesMarksAndOutside) {
    Testing::TestJob job;
    pixmap* image = job.Draw({"#.", ".#"});
    *byte_at(image, 0, 0) |= 5;
    EXPECT_EQ(pixel_value(image, 0, 0), 0);
    EXPECT_EQ(pixel_value(image, 1, 0), 248);
    EXPECT_EQ(pixel_marks(image, 0, 0), 5);
    for (const auto& [x, y] :
         {std::pair{-1, 0}, std::pair{0, -1}, std::pair{2, 0}, std::pair{0, 2}}) {
        EXPECT_EQ(pixel_value(image, x, y), 248) << x << " " << y;
        EXPECT_EQ(pixel_marks(image, x, y), 0);
    }
    // The glue passes darken a light pixel by keeping only its low six bits.
    set_pixel_marks(image, 1, 0, 63, 0);
    EXPECT_LT(pixel_value(image, 1, 0), 64);
    set_pixel_marks(image, 5, 5, 63, 0);  // outside: nothing
    clear_marks(image, 1, 1);
    EXPECT_EQ(pixel_marks(image, 0, 0), 0);
}

TEST(PixelAccess, GapFilterClosesGapsWhileRunIsSet) {
    Testing::TestJob job;
    // Pattern 2: a light pixel between two dark ones in its row turns dark.
    pixmap* image = job.Draw({
        ".....",
        ".#.#.",
        ".....",
    });
    EXPECT_EQ(pixel_value(image, 2, 1), 248);
    job->run = 1;
    EXPECT_EQ(pixel_value(image, 2, 1), 0);
    EXPECT_EQ(pixel_filtered(image, 2, 1), 0);
    // A pixel no pattern matches keeps its value; outside reads light.
    EXPECT_EQ(pixel_value(image, 0, 0), 248);
    EXPECT_EQ(pixel_filtered(image, -1, 0), 248);

    // Pattern 4: a dark spur turns light (the job's threshold).
    job.Draw({
        "##.",
        ".#.",
        ".##",
    });
    job->threshold = 160;
    EXPECT_EQ(pixel_filtered(&job->image, 1, 1), 160);
}

}  // namespace
}  // namespace Ocr
