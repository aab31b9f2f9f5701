#include "ocr/recognition_passes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ocr/box.h"
#include "ocr/box_distance.h"
#include "ocr/box_scan.h"
#include "ocr/test_job.h"

namespace Ocr {
namespace {

// A page of `count` dashes on one line (x-height from row 20, base line 40).
class Passes : public ::testing::Test {
protected:
    void Dashes(int32_t count) {
        const int32_t per_row = 40;
        job.Blank(per_row * 20 + 20, (count / per_row + 1) * 60 + 20, 255);
        for (int32_t i = 0; i < count; ++i) {
            const int32_t x = 10 + (i % per_row) * 20;
            const int32_t y = 30 + (i / per_row) * 60;
            for (int32_t k = 0; k < 12; ++k) {
                job.Set(x + k, y, 0);
            }
        }
        scan_boxes(&job->image);
        for (list_element* e = job->boxes.start.next; e != &job->boxes.stop; e = e->next) {
            box* b = static_cast<box*>(e->data);
            const int32_t top = (b->y0 / 60) * 60;
            b->line = 1;
            b->m1 = top + 10;
            b->m2 = top + 20;
            b->m3 = top + 40;
            b->m4 = top + 50;
        }
    }
    std::vector<box*> Boxes() {
        std::vector<box*> boxes;
        for (list_element* e = job->boxes.start.next; e != &job->boxes.stop; e = e->next) {
            boxes.push_back(static_cast<box*>(e->data));
        }
        return boxes;
    }
    Testing::TestJob job;
};

TEST_F(Passes, EveryBoxIsRead) {
    Dashes(5);
    EXPECT_EQ(recognize_chars(&job->image, 0, nullptr, nullptr, 30, 60), 0);
    for (const box* b : Boxes()) {
        EXPECT_EQ(b->c, '-');
    }
}

TEST_F(Passes, DatabaseOnlyWithoutDatabaseReadsNothing) {
    Dashes(5);
    job->verbose = 1;
    testing::internal::CaptureStderr();
    recognize_chars(&job->image, kModeDatabaseOnly, nullptr, nullptr, 30, 60);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(" 5 of 5 chars unidentified"), std::string::npos) << err;
    for (const box* b : Boxes()) {
        EXPECT_EQ(b->num_ac, 0);
    }
}

TEST_F(Passes, ACertainBoxIsNotReadAgain) {
    Dashes(2);
    box* first = Boxes()[0];
    setac(first, 'x', 99);
    recognize_chars(&job->image, 0, nullptr, nullptr, 30, 60);
    EXPECT_EQ(first->num_ac, 1);
    EXPECT_EQ(first->c, 'x');
    EXPECT_EQ(Boxes()[1]->c, '-');
}

TEST_F(Passes, CancelBeforeAndProgress) {
    Dashes(4);
    std::atomic<uint8_t> cancel{1};
    std::atomic<int32_t> progress{0};
    EXPECT_EQ(recognize_chars(&job->image, 0, &cancel, &progress, 30, 60), -1);
    EXPECT_EQ(job->image.p, nullptr);
    EXPECT_EQ(job->boxes.n, 0);
    EXPECT_EQ(progress.load(), 0);
}

TEST_F(Passes, CancelFromAnotherThread) {
    // On a busy machine the other thread may be scheduled only after a small page is done: a
    // page twice as large is tried then.
    int32_t result = 0;
    for (int32_t count = 4000; count <= 128000 && result != -1; count *= 2) {
        free_boxes(&job->boxes);
        Dashes(count);
        std::atomic<uint8_t> cancel{0};
        std::atomic<int32_t> progress{0};
        std::thread canceller([&]() {
            while (progress.load() < 31 && progress.load() != 60) {
                std::this_thread::yield();
            }
            cancel.store(1);
        });
        result = recognize_chars(&job->image, 0, &cancel, &progress, 30, 60);
        canceller.join();
        if (result == -1) {
            EXPECT_EQ(job->image.p, nullptr);
            EXPECT_LT(progress.load(), 60);
        }
    }
    EXPECT_EQ(result, -1);
}

TEST_F(Passes, CompareCopiesOnlyFromCertainBoxes) {
    // Two alike shapes, 8 x 10 rings; the first has a reading.
    job.Blank(100, 60, 255);
    for (const int32_t x0 : {10, 50}) {
        for (int32_t y = 20; y < 30; ++y) {
            for (int32_t x = x0; x < x0 + 8; ++x) {
                if (y == 20 || y == 29 || x == x0 || x == x0 + 7) {
                    job.Set(x, y, 0);
                }
            }
        }
    }
    scan_boxes(&job->image);
    std::vector<box*> outer;
    for (box* b : Boxes()) {
        if (b->frame_vol[0] > 0) {
            outer.push_back(b);
        }
    }
    ASSERT_EQ(outer.size(), 2u);
    setac(outer[0], 'o', 90);  // below certainty: no source
    compare_chars(&job->image, 0);
    EXPECT_EQ(outer[1]->num_ac, 0);
    setac(outer[0], 'o', 99);
    compare_chars(&job->image, 0);
    EXPECT_EQ(outer[1]->c, 'o');
    EXPECT_EQ(testac(outer[1], 'o'), 99);
    // Mode 8 compares nothing.
    free_box_strings(outer[1]);
    outer[1]->c = kUnknown;
    compare_chars(&job->image, kModeNoCompare);
    EXPECT_EQ(outer[1]->num_ac, 0);

    // Packing gives the alike boxes one number.
    outer[0]->num = 1;
    outer[1]->num = 2;
    pack_boxes(&job->image);
    EXPECT_EQ(outer[0]->num, outer[1]->num);

    // A box read as a string of letters (an f ligature's) lends the string.
    free_box_strings(outer[0]);
    free_box_strings(outer[1]);
    outer[1]->c = kUnknown;
    setas(outer[0], "fi", 98);
    compare_chars(&job->image, 0);
    ASSERT_GT(outer[1]->num_ac, 0);
    ASSERT_NE(outer[1]->ac_string[0], nullptr);
    EXPECT_STREQ(outer[1]->ac_string[0], "fi");
    EXPECT_EQ(outer[1]->ac_weight[0], 98);
}

// Two equal blocks, the uncertain one reaching into the lower half of its line's descender band
// and the certain one not: their distance is that place's cost alone, 128 bad against 8 good a
// pixel, (12928 + 8 A - 1) / (128 + 8 A) for A pixels. From 162 pixels on it is below 10 and
// names the box (9 x 18: 9, the weight 99 - 9); at 153 (9 x 17) it is 10 and does not.
TEST_F(Passes, ABoxLowOnItsLineIsNamedOnlyWhenBigEnough) {
    struct Case {
        int32_t w, h;
        int32_t weight;  // 0: not named
    };
    for (const Case c : {Case{9, 18, 90}, Case{9, 17, 0}, Case{18, 9, 90}, Case{17, 9, 0}}) {
        job.Blank(100, 60, 255);
        for (const int32_t x0 : {10, 50}) {
            for (int32_t y = 20; y < 20 + c.h; ++y) {
                for (int32_t x = x0; x < x0 + c.w; ++x) {
                    job.Set(x, y, 0);
                }
            }
        }
        scan_boxes(&job->image);
        std::vector<box*> boxes = Boxes();
        ASSERT_EQ(boxes.size(), 2u);
        for (box* b : boxes) {
            const bool low = b->x0 >= 50;
            b->line = 1;
            b->m1 = b->y0 - 4;
            b->m2 = b->y0 - 2;
            b->m3 = low ? b->y1 - 9 : b->y1 + 5;
            b->m4 = low ? b->y1 - 5 : b->y1 + 9;
            free_box_strings(b);
            b->num_ac = 0;
            b->c = kUnknown;
        }
        setac(boxes[0], 'o', 99);
        compare_chars(&job->image, 0);
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        EXPECT_EQ(testac(boxes[1], 'o'), c.weight);
        free_boxes(&job->boxes);
    }
}

// The comparison names each uncertain box as the search of every certain box in list order
// with the page's distance does: after the nearest one below 10, of equally near ones the
// first, its weight lowered by the distance. Blocks of four shapes, copied with up to three
// pixels changed, make near boxes, equal ones and ties between readings; some columns' boxes
// reach lower on their lines than the others'.
TEST_F(Passes, CompareNamesAfterTheFirstNearestCertainBox) {
    job.Blank(520, 420, 255);
    std::mt19937 random(4711);
    const int32_t widths[] = {8, 10, 12, 9};
    const int32_t heights[] = {14, 12, 16, 13};
    std::vector<std::vector<uint8_t>> shapes;
    for (int32_t s = 0; s < 4; ++s) {
        std::vector<uint8_t> shape(static_cast<size_t>(widths[s] * heights[s]), 1);
        for (int32_t hole = 0; hole < 6; ++hole) {
            const int32_t x = 1 + static_cast<int32_t>(random() % (widths[s] - 2));
            const int32_t y = 1 + static_cast<int32_t>(random() % (heights[s] - 2));
            shape[static_cast<size_t>(y * widths[s] + x)] = 0;
        }
        shapes.push_back(shape);
    }
    for (int32_t n = 0; n < 200; ++n) {
        const int32_t s = static_cast<int32_t>(random() % 4);
        const int32_t x0 = 10 + (n % 20) * 25;
        const int32_t y0 = 20 + (n / 20) * 40;
        std::vector<uint8_t> shape = shapes[static_cast<size_t>(s)];
        for (int32_t changed = static_cast<int32_t>(random() % 4); changed > 0; --changed) {
            const int32_t x = 1 + static_cast<int32_t>(random() % (widths[s] - 2));
            const int32_t y = 1 + static_cast<int32_t>(random() % (heights[s] - 2));
            shape[static_cast<size_t>(y * widths[s] + x)] ^= 1;
        }
        for (int32_t y = 0; y < heights[s]; ++y) {
            for (int32_t x = 0; x < widths[s]; ++x) {
                if (shape[static_cast<size_t>(y * widths[s] + x)]) {
                    job.Set(x0 + x, y0 + y, 0);
                }
            }
        }
    }
    scan_boxes(&job->image);
    std::vector<box*> boxes = Boxes();
    for (box* b : boxes) {
        const int32_t top = ((b->y0 - 20) / 40) * 40 + 20;
        b->line = 1 + (b->y0 - 20) / 40;
        b->m1 = top - 2;
        b->m2 = top + 2;
        // Every third column's guide lines sit higher: its boxes reach into the lower half
        // of their descender band, a cost against the boxes of the other columns.
        const bool raised = (b->x0 / 25) % 3 == 0;
        b->m3 = raised ? top + 6 : top + 12;
        b->m4 = raised ? top + 10 : top + 18;
        free_box_strings(b);
        b->num_ac = 0;
        b->c = kUnknown;
    }
    // Two in five are certain, with one of three readings each.
    std::vector<box*> certain;
    for (box* b : boxes) {
        if (random() % 5 < 2) {
            setac(b, static_cast<uint16_t>("oce"[random() % 3]), 97 + random() % 4);
            certain.push_back(b);
        }
    }
    struct Expected {
        box* q;
        uint16_t code;  // kUnknown: no reading
        int32_t weight;
    };
    std::vector<Expected> expected;
    int32_t ties = 0;
    for (box* q : boxes) {
        if (q->c != kUnknown || q->y1 - q->y0 <= 4 || q->x1 - q->x0 <= 2) {
            continue;
        }
        const box* best = nullptr;
        int32_t best_d = 101;
        bool tie = false;
        for (const box* p : certain) {
            const int32_t d = distance(p, q, &job->image, &job->image, job->threshold);
            if (d < best_d) {
                best_d = d;
                best = p;
                tie = false;
            } else if (d == best_d && p->c != best->c) {
                tie = true;
            }
        }
        if (best != nullptr && best_d < 10) {
            expected.push_back({q, best->c, std::max(best->ac_weight[0] - best_d, 1)});
            ties += tie;
        } else {
            expected.push_back({q, kUnknown, 0});
        }
    }
    compare_chars(&job->image, 0);
    int32_t named = 0;
    for (const Expected& e : expected) {
        SCOPED_TRACE(testing::Message() << "box at " << e.q->x0 << "," << e.q->y0);
        if (e.code == kUnknown) {
            EXPECT_EQ(e.q->num_ac, 0);
            continue;
        }
        ++named;
        ASSERT_EQ(e.q->num_ac, 1);
        EXPECT_EQ(e.q->ac_code[0], e.code);
        EXPECT_EQ(e.q->ac_weight[0], e.weight);
    }
    EXPECT_GT(named, 50);
    EXPECT_GT(ties, 5);
}

}  // namespace
}  // namespace Ocr
