// The OCR passes on pages drawn in the test: dust, smoothing, pictures of tables and borders, a
// big box, and a page of uniform noise through the whole driver.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ocr/box.h"
#include "ocr/box_scan.h"
#include "ocr/job_holder.h"
#include "ocr/page_cleanup.h"
#include "ocr/page_driver.h"
#include "ocr/page_measures.h"
#include "ocr/page_segmentation.h"
#include "ocr/pixel_access.h"
#include "ocr/test_job.h"
#include "tests/ocr/job_drawing.h"

namespace Ocr {
namespace {

using Testing::BoxCount;
using Testing::FillRect;

TEST(OcrCleanup, DustRules) {
    // Dust size 0 removes nothing, but a single light pixel inside a big letter is filled.
    Testing::TestJob job;
    job.Blank(200, 100, 255);
    FillRect(job, 20, 10, 60, 60, 0);
    job.Set(40, 30, 255);
    job.Set(150, 80, 0);  // a speck
    job->dust_size = 0;
    scan_boxes(&job->image);
    const int32_t boxes = BoxCount(job.get());
    remove_dust(job.get());
    EXPECT_EQ(BoxCount(job.get()), boxes);
    EXPECT_LT(pixel_value(&job->image, 40, 30), 160);

    // A page of boxes at most 3 pixels high finds no dust size and removes nothing.
    Testing::TestJob bars;
    bars.Blank(200, 100, 255);
    for (int32_t i = 0; i < 10; ++i) {
        FillRect(bars, 10 + 15 * i, 20, 20 + 15 * i, 22, 0);
    }
    scan_boxes(&bars->image);
    remove_dust(bars.get());
    EXPECT_EQ(bars->dust_size, -1);
    EXPECT_EQ(BoxCount(bars.get()), 10);
}

TEST(OcrCleanup, LonelySpecksAndMarginBoxes) {
    Testing::TestJob job;
    job.Blank(400, 400, 255);
    FillRect(job, 100, 200, 110, 220, 0);  // a letter
    FillRect(job, 113, 205, 114, 206, 0);  // a speck beside it
    FillRect(job, 300, 300, 301, 301, 0);  // a lone speck
    FillRect(job, 200, 20, 206, 28, 0);    // small box in the top quarter, on a line
    FillRect(job, 250, 20, 256, 28, 0);    // the same without a line
    scan_boxes(&job->image);
    job->numC = 10;
    job->sumY = 200;
    for (list_element* e = job->boxes.start.next; e != &job->boxes.stop; e = e->next) {
        box* b = static_cast<box*>(e->data);
        if (b->x0 == 200) {
            b->m4 = 30;
        }
        if (b->x0 == 100) {
            b->c = 'l';
        }
    }
    remove_dust2();
    std::vector<int32_t> left;
    for (list_element* e = job->boxes.start.next; e != &job->boxes.stop; e = e->next) {
        left.push_back(static_cast<box*>(e->data)->x0);
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<int32_t>{100, 113, 200}));
}

TEST(OcrCleanup, BigLettersAreSmoothed) {
    Testing::TestJob job;
    job.Blank(120, 120, 255);
    FillRect(job, 30, 20, 45, 90, 0);  // a stem 16 wide and 71 high
    job.Set(30, 50, 255);              // a notch in its left edge
    job.Set(46, 70, 0);                // a spur on its right edge
    FillRect(job, 80, 20, 85, 90, 0);  // a letter 6 wide: never smoothed
    job.Set(80, 50, 255);
    scan_boxes(&job->image);
    smooth_big_chars(job.get());
    EXPECT_LT(pixel_value(&job->image, 30, 50), 160);
    EXPECT_GE(pixel_value(&job->image, 46, 70), 160);
    EXPECT_GE(pixel_value(&job->image, 80, 50), 160);
}

TEST(OcrCleanup, PicturesOfTablesAndBorders) {
    // The frame's two cells are boxes of their own (inner borders): with 6 letters it touches
    // 8 boxes and stays, with 20 it touches 22 and goes.
    for (const int32_t letters : {20, 6}) {
        Testing::TestJob job;
        job.Blank(400, 300, 255);
        // A table frame over most of the page with two inner rules, letters in its cells.
        FillRect(job, 10, 10, 390, 12, 0);
        FillRect(job, 10, 288, 390, 290, 0);
        FillRect(job, 10, 10, 12, 290, 0);
        FillRect(job, 388, 10, 390, 290, 0);
        FillRect(job, 200, 10, 202, 290, 0);
        for (int32_t i = 0; i < letters; ++i) {
            const int32_t x = 30 + (i % 10) * 35;
            const int32_t y = 40 + (i / 10) * 60;
            FillRect(job, x, y, x + 8, y + 14, 0);
        }
        scan_boxes(&job->image);
        detect_pictures(job.get());
        remove_pictures(job.get());
        bool frame = false;
        for (list_element* e = job->boxes.start.next; e != &job->boxes.stop; e = e->next) {
            const box* b = static_cast<box*>(e->data);
            frame = frame || (b->x0 == 10 && b->y0 == 10 && b->x1 == 390 && b->y1 == 290);
        }
        EXPECT_EQ(frame, letters == 6) << letters;
    }
    // A strip along the bottom edge, full width, with dark corners.
    Testing::TestJob strip;
    strip.Blank(400, 300, 255);
    FillRect(strip, 0, 270, 399, 299, 0);
    FillRect(strip, 50, 50, 58, 64, 0);
    FillRect(strip, 70, 50, 78, 64, 0);
    scan_boxes(&strip->image);
    detect_pictures(strip.get());
    remove_pictures(strip.get());
    EXPECT_EQ(BoxCount(strip.get()), 2);
    // Two touching pictures become one covering both.
    Testing::TestJob two;
    two.Blank(500, 400, 255);
    FillRect(two, 20, 20, 220, 150, 0);
    FillRect(two, 221, 100, 420, 300, 128);
    two.Set(221, 100, 0);
    for (int32_t i = 0; i < 3; ++i) {
        FillRect(two, 30 + 20 * i, 350, 38 + 20 * i, 364, 0);
    }
    scan_boxes(&two->image);
    for (list_element* e = two->boxes.start.next; e != &two->boxes.stop; e = e->next) {
        box* b = static_cast<box*>(e->data);
        if (b->x1 - b->x0 > 100) {
            b->c = kPicture;
        }
    }
    remove_pictures(two.get());
    int32_t pictures = 0;
    for (list_element* e = two->boxes.start.next; e != &two->boxes.stop; e = e->next) {
        const box* b = static_cast<box*>(e->data);
        if (b->c == kPicture) {
            ++pictures;
            EXPECT_EQ(b->x0, 20);
            EXPECT_EQ(b->y1, 300);
        }
    }
    EXPECT_EQ(pictures, 1);
}

// Uniform noise of 2,000 pixels square, some 200,000 specks and blots: text or nothing.
TEST(OcrDriver, UniformNoiseOfTwoThousandPixelsSquare) {
    JobHolder job;
    CurrentJob current(job.get());
    constexpr int32_t kSide = 2000;
    job->image.p = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(kSide) * kSide));
    ASSERT_NE(job->image.p, nullptr);
    job->image.x = kSide;
    job->image.y = kSide;
    job->image.bpp = 1;
    uint32_t state = 2463534242u;
    for (size_t i = 0; i < static_cast<size_t>(kSide) * kSide; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        job->image.p[i] = static_cast<uint8_t>(state >> 24);
    }
    testing::internal::CaptureStderr();
    const int32_t result = image_to_text(job.get(), nullptr, nullptr);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(result == 0 || result == 1) << result;
    for (int32_t n = 0; n < output_line_count(); ++n) {
        EXPECT_NE(output_line(n), nullptr);
    }
}
TEST(OcrSegmentation, ABigBoxIsAPictureAtOnce) {
    Testing::TestJob job;
    job.Blank(300, 200, 255);
    for (int32_t y = 20; y < 120; ++y) {
        for (int32_t x = 30; x < 230; ++x) {
            job.Set(x, y, 0);
        }
    }
    EXPECT_EQ(scan_boxes(&job->image), 1);
    EXPECT_EQ(static_cast<box*>(job->boxes.start.next->data)->c, kPicture);
}

}  // namespace
}  // namespace Ocr
