#include "ocr/pixel_access.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ocr/test_job.h"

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

// Every neighbourhood of 3 x 3 filters alike whether one of its sides lies inside the page,
// drawn dark, or outside it, where it counts as dark: a pixel on the page's edge reads as the
// same pixel in the middle of a page with those neighbours dark.
TEST(PixelAccess, GapFilterCountsNeighboursOutsideAsDark) {
    Testing::TestJob job;
    job->run = 1;
    struct Side {
        int32_t bits;  // the side's neighbours (bit 3 dy + dx)
        int32_t drop_row, drop_column;
    };
    const Side sides[] = {
        {0b000000111, 0, -1}, {0b111000000, 2, -1}, {0b001001001, -1, 0}, {0b100100100, -1, 2}};
    int32_t changed = 0;
    for (const Side& side : sides) {
        for (int32_t index = 0; index < 512; ++index) {
            if ((index & side.bits) != side.bits) {
                continue;
            }
            std::vector<std::string> whole, cut;
            for (int32_t dy = 0; dy < 3; ++dy) {
                std::string row, kept;
                for (int32_t dx = 0; dx < 3; ++dx) {
                    const char pixel = (index >> (dy * 3 + dx)) & 1 ? '#' : '.';
                    row += pixel;
                    if (dx != side.drop_column) {
                        kept += pixel;
                    }
                }
                whole.push_back(row);
                if (dy != side.drop_row) {
                    cut.push_back(kept);
                }
            }
            job.Draw(whole);
            const int32_t middle = pixel_filtered(&job->image, 1, 1);
            job.Draw(cut);
            EXPECT_EQ(pixel_filtered(&job->image, side.drop_column == 0 ? 0 : 1,
                                     side.drop_row == 0 ? 0 : 1),
                      middle)
                << index;
            changed += middle != ((index >> 4) & 1 ? 0 : 248);
        }
    }
    EXPECT_GT(changed, 0);
}

}  // namespace
}  // namespace Ocr
