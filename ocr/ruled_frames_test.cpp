#include "ocr/ruled_frames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ocr/box_scan.h"
#include "ocr/page_cleanup.h"
#include "ocr/page_measures.h"
#include "ocr/pixel_access.h"
#include "ocr/test_job.h"

namespace Ocr {
namespace {

using Testing::TestJob;

void Fill(TestJob& job, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t value = 0) {
    for (int32_t y = y0; y <= y1; ++y) {
        for (int32_t x = x0; x <= x1; ++x) {
            job.Set(x, y, value);
        }
    }
}

// A letter-sized mark: 9 by 15 with a hole, as an o would be.
void Letter(TestJob& job, int32_t x, int32_t y) {
    Fill(job, x, y, x + 8, y + 14);
    Fill(job, x + 3, y + 4, x + 5, y + 10, 255);
}

struct Bounds {
    int32_t x0, y0, x1, y1;
    bool operator==(const Bounds&) const = default;
};

std::vector<Bounds> BoxBounds(const TestJob& job) {
    std::vector<Bounds> all;
    for (list_element* e = job->boxes.start.next; e != &job->boxes.stop; e = e->next) {
        const box* b = static_cast<box*>(e->data);
        all.push_back({b->x0, b->y0, b->x1, b->y1});
    }
    return all;
}

bool Has(const std::vector<Bounds>& all, Bounds b) {
    return std::find(all.begin(), all.end(), b) != all.end();
}

// A table of three columns and two rows, rules 2 pixels wide, on a page over twice its size:
// a line of text above it whose one descender stands on the top rule, two words in each cell.
class SmallTable : public ::testing::Test {
protected:
    void SetUp() override {
        job.Blank(800, 400, 255);
        for (const int32_t y : {100, 150, 200}) {
            Fill(job, 50, y, 350, y + 1);
        }
        for (const int32_t x : {50, 150, 250, 350}) {
            Fill(job, x, 100, x + 1, 201);
        }
        for (int32_t row = 0; row < 2; ++row) {
            for (int32_t column = 0; column < 3; ++column) {
                for (int32_t k = 0; k < 3; ++k) {
                    Letter(job, 65 + 100 * column + 14 * k, 118 + 50 * row);
                }
            }
        }
        // The text line above: letters on a base line at row 94, and a descender 3 pixels wide
        // reaching from its x-height (row 80) down onto the top rule.
        for (int32_t k = 0; k < 6; ++k) {
            Letter(job, 60 + 14 * k, 80);
        }
        Fill(job, 200, 80, 202, 99);
        Fill(job, 200, 80, 208, 82);
        scan_boxes(&job->image);
        detect_pictures(job.get());
    }

    TestJob job;
};

TEST_F(SmallTable, TheRulesGoAndTheWordsStay) {
    remove_pictures(job.get());
    const std::vector<Bounds> left = BoxBounds(job);
    // Every letter with its hole: 18 in the cells and 6 above, nothing else but the descender.
    for (int32_t row = 0; row < 2; ++row) {
        for (int32_t column = 0; column < 3; ++column) {
            for (int32_t k = 0; k < 3; ++k) {
                const int32_t x = 65 + 100 * column + 14 * k, y = 118 + 50 * row;
                EXPECT_TRUE(Has(left, {x, y, x + 8, y + 14})) << x << " " << y;
            }
        }
    }
    for (const Bounds& b : left) {
        EXPECT_LT(b.x1 - b.x0, 20) << b.x0 << " " << b.y0;  // no frame, no cell
    }
    EXPECT_EQ(left.size(), 2u * 24u + 1u);
    // The rules are light now; the letters and the descender are not.
    EXPECT_GE(pixel_value(&job->image, 100, 100), 160);
    EXPECT_GE(pixel_value(&job->image, 50, 180), 160);
    EXPECT_GE(pixel_value(&job->image, 350, 201), 160);
    EXPECT_LT(pixel_value(&job->image, 66, 119), 160);
    EXPECT_LT(pixel_value(&job->image, 201, 90), 160);
    // The frame's bounds are kept, for its rows to be read across.
    ASSERT_EQ(job->num_tables, 1);
    EXPECT_EQ((Bounds{job->tables[0][0], job->tables[0][1], job->tables[0][2], job->tables[0][3]}),
              (Bounds{50, 100, 351, 201}));
}

// The descender that stood on the rule is a box of its own again, ending at the rule (with at
// most the rule's width beneath its stem), placed in the list where a scan of the page puts it.
TEST_F(SmallTable, WhatTouchedARuleIsTracedOnItsOwn) {
    remove_pictures(job.get());
    const box* found = nullptr;
    const box* before = nullptr;
    const box* previous = nullptr;
    for (list_element* e = job->boxes.start.next; e != &job->boxes.stop; e = e->next) {
        const box* b = static_cast<box*>(e->data);
        if (b->x0 == 200 && b->y0 == 80) {
            found = b;
            before = previous;
        }
        previous = b;
    }
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->x1, 208);
    EXPECT_GE(found->y1, 99);
    EXPECT_LE(found->y1, 101);
    EXPECT_EQ(found->c, kUnknown);
    // It starts on the row of its line's letters, right of them: it comes after them.
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->y, 80);
    EXPECT_LT(before->x, 200);
}

// A frame whose lines are drawn thick as bars, or a block of ink, is no rule: it stays a picture,
// and so does a ruled frame with too few boxes at its lines.
TEST(RuledFrames, PicturesThatAreNoRulesStay) {
    struct Case {
        const char* name;
        int32_t thickness;
        int32_t letters;
    };
    const Case cases[] = {{"bars 20 wide", 20, 9}, {"two letters", 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestJob job;
        job.Blank(800, 400, 255);
        Fill(job, 50, 50, 450, 50 + c.thickness - 1);
        Fill(job, 50, 250 - c.thickness + 1, 450, 250);
        Fill(job, 50, 50, 50 + c.thickness - 1, 250);
        Fill(job, 450 - c.thickness + 1, 50, 450, 250);
        for (int32_t k = 0; k < c.letters; ++k) {
            Letter(job, 100 + 30 * k, 140);
        }
        for (int32_t k = 0; k < 6; ++k) {
            Letter(job, 100 + 30 * k, 300);
        }
        scan_boxes(&job->image);
        detect_pictures(job.get());
        EXPECT_EQ(remove_ruled_frames(job.get()), 0);
        EXPECT_EQ(job->num_tables, 0);
        EXPECT_TRUE(Has(BoxBounds(job), {50, 50, 450, 250}));
        EXPECT_LT(pixel_value(&job->image, 300, 50), 160);
    }
}

}  // namespace
}  // namespace Ocr
