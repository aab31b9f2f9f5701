#include "OCR/OCR/character_dispatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "OCR/OCR/box_frames.h"
#include "OCR/OCR/box_scan.h"
#include "OCR/OCR/test_job.h"

namespace Ocr {
namespace {

// A page with one line: capitals from row 10, x-height from 20, base line 40, descenders 50.
class Dispatch : public ::testing::Test {
protected:
    Dispatch() { job.Blank(200, 80, 255); }

    void Fill(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        for (int32_t y = y0; y <= y1; ++y) {
            for (int32_t x = x0; x <= x1; ++x) {
                job.Set(x, y, 0);
            }
        }
    }
    void Disc(int32_t cx, int32_t cy, double r) {
        for (int32_t y = cy - 8; y <= cy + 8; ++y) {
            for (int32_t x = cx - 8; x <= cx + 8; ++x) {
                if (std::hypot(x - cx, y - cy) <= r) {
                    job.Set(x, y, 0);
                }
            }
        }
    }

    // Scans the page, glues the parts into one box over all of them, and dispatches it.
    uint16_t Recognise() {
        scan_boxes(&job->image);
        box* first = static_cast<box*>(job->boxes.start.next->data);
        for (list_element* e = first == nullptr ? nullptr : job->boxes.start.next->next;
             e != nullptr && e != &job->boxes.stop; e = e->next) {
            merge_boxes(first, static_cast<box*>(e->data));
        }
        b = first;
        b->m1 = 10;
        b->m2 = 20;
        b->m3 = 40;
        b->m4 = 50;
        copy.resize(static_cast<size_t>((b->x1 - b->x0 + 1) * (b->y1 - b->y0 + 1)));
        map.p = copy.data();
        copybox(&job->image, b->x0, b->y0, b->x1 - b->x0 + 1, b->y1 - b->y0 + 1, &map,
                static_cast<int32_t>(copy.size()));
        return recognize_shape(b, &map, 160);
    }

    Testing::TestJob job;
    box* b = nullptr;
    std::vector<uint8_t> copy;
    pixmap map;
};

TEST_F(Dispatch, DashInTheXHeightReturnsAtOnce) {
    Fill(20, 30, 31, 30);  // 12 x 1
    EXPECT_EQ(Recognise(), '-');
    EXPECT_EQ(b->ac_code[0], '-');
    EXPECT_EQ(b->ac_weight[0], 100);
}

TEST_F(Dispatch, BarOnTheBaseLineIsAnUnderscore) {
    Fill(20, 41, 31, 41);
    // Not returned at once: the chain runs, and the final choice takes the best reading.
    EXPECT_EQ(Recognise(), '_');
    EXPECT_EQ(testac(b, '_'), 100);
    EXPECT_EQ(testac(b, '-'), 0);
}

TEST_F(Dispatch, TwoBarsAreEquals) {
    Fill(20, 26, 31, 27);
    Fill(20, 32, 31, 33);
    EXPECT_EQ(Recognise(), '=');
    EXPECT_EQ(testac(b, '='), 100);
}

TEST_F(Dispatch, ARoundDotOnTheBaseLine) {
    Disc(30, 37, 3.2);
    Recognise();
    EXPECT_EQ(testac(b, '.'), 99);
    EXPECT_GT(testac(b, ','), 0);  // the comma test runs after it
}

TEST_F(Dispatch, ApostropheHigh) {
    Fill(30, 10, 32, 17);
    EXPECT_EQ(Recognise(), '\'');
    EXPECT_EQ(testac(b, '\''), 100);
}

TEST_F(Dispatch, DoubleQuote) {
    Fill(30, 10, 31, 17);
    Fill(35, 10, 36, 17);
    Recognise();
    EXPECT_GT(testac(b, '"'), 0);
}

TEST_F(Dispatch, ColonOfTwoDots) {
    Disc(31, 23, 2.3);
    Disc(31, 37, 2.3);
    Recognise();
    EXPECT_GT(testac(b, ':'), 0);
    EXPECT_EQ(testac(b, '='), 0);
}

TEST_F(Dispatch, DigitsOnlyAfterTheBar) {
    job->digits_only = 1;
    Fill(20, 30, 31, 30);
    EXPECT_EQ(Recognise(), '-');  // the bar is returned before digits-only is looked at
}

}  // namespace
}  // namespace Ocr
