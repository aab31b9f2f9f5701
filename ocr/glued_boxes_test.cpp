#include "ocr/glued_boxes.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "ocr/box.h"
#include "ocr/box_list.h"
#include "ocr/box_scan.h"
#include "ocr/page_driver.h"
#include "ocr/test_job.h"

namespace Ocr {
namespace {

using Testing::TestJob;

struct Placed {
    int32_t x0, x1, y0, y1, line;
    uint16_t c;
};

// Boxes of two lines: line 1 with guide lines 10, 20, 40, 50, line 2 with 60, 70, 90, 100.
box* Add(TestJob& job, const Placed& p, int32_t num) {
    box* b = malloc_box(nullptr);
    b->x0 = p.x0;
    b->x1 = p.x1;
    b->y0 = p.y0;
    b->y1 = p.y1;
    b->line = p.line;
    b->c = p.c;
    b->num = num;
    const int32_t shift = p.line == 2 ? 50 : 0;
    b->m1 = 10 + shift;
    b->m2 = 20 + shift;
    b->m3 = 40 + shift;
    b->m4 = 50 + shift;
    list_append(&job->boxes, b);
    return b;
}

std::vector<box*> Boxes(TestJob& job) {
    std::vector<box*> boxes;
    for (list_element* e = job->boxes.start.next; e != &job->boxes.stop; e = e->next) {
        boxes.push_back(static_cast<box*>(e->data));
    }
    return boxes;
}

// A g on line 1 whose descender runs into the T under it on line 2: the box reaches from the
// mean line of line 1 to row 70, far below line 1's descender line.
TEST(DivideVerticalGlued, ABoxReachingIntoTheNextLineIsCut) {
    struct Case {
        const char* what;
        Placed glued;
        bool neighbour_below;
        bool cut;
    };
    const Case cases[] = {
        {"glued", {20, 29, 22, 70, 1, kUnknown}, true, true},
        {"known code", {20, 29, 22, 70, 1, 'g'}, true, false},
        {"nothing on the next line", {20, 29, 22, 70, 1, kUnknown}, false, false},
        {"ends above descender + avY - 2", {20, 29, 22, 58, 1, kUnknown}, true, false},
        {"starts below the mean line", {20, 29, 25, 70, 1, kUnknown}, true, false},
        {"six line heights", {20, 29, 22, 94, 1, kUnknown}, true, false},
    };
    for (const Case& c : cases) {
        TestJob job;
        job->avX = 10;
        job->avY = 12;
        job->numC = 7;
        Add(job, {0, 9, 20, 40, 1, kUnknown}, 0);
        box* r = Add(job, c.glued, 1);
        if (c.neighbour_below) {
            Add(job, {40, 49, 60, 90, 2, kUnknown}, 2);
        }
        const size_t before = Boxes(job).size();
        EXPECT_EQ(divide_vertical_glued(job.get()), c.cut ? 1 : 0) << c.what;
        const std::vector<box*> boxes = Boxes(job);
        if (!c.cut) {
            EXPECT_EQ(boxes.size(), before) << c.what;
            EXPECT_EQ(job->numC, 7) << c.what;
            EXPECT_EQ(r->y0, c.glued.y0) << c.what;
            continue;
        }
        ASSERT_EQ(boxes.size(), before + 1);
        // The upper part stands just before the rest, numbered numC, which grew by one.
        box* upper = boxes[1];
        EXPECT_EQ(boxes[2], r);
        EXPECT_EQ(upper->num, 7);
        EXPECT_EQ(job->numC, 8);
        EXPECT_EQ(upper->y0, 22);
        EXPECT_EQ(upper->y1, 50);
        EXPECT_EQ(upper->line, 1);
        EXPECT_EQ(upper->m4, 50);
        // The rest lies on the next line and takes its guide lines.
        EXPECT_EQ(r->y0, 51);
        EXPECT_EQ(r->y1, 70);
        EXPECT_EQ(r->line, 2);
        EXPECT_EQ(r->m1, 60);
        EXPECT_EQ(r->m4, 100);
    }
}

// Lines of boxes, known and unknown, with glued ones reaching into the next line, some of them
// into glued ones of the next line in turn: the pass cuts what a walk of the whole list from its
// head for each glued box cuts, each box's guide lines taken from the neighbour at which that
// walk has seen unknown boxes near it on both lines, the rests of earlier cuts and their upper
// halves among those it sees.
TEST(DivideVerticalGlued, CutsAsAWalkOfTheWholeListDoes) {
    auto reference = [](ocr_job* job) {
        int32_t cut = 0;
        for (list_element* e = job->boxes.start.next; e != &job->boxes.stop; e = e->next) {
            box* r = static_cast<box*>(e->data);
            const int32_t h = r->y1 - r->y0 + 1;
            if (r->c != kUnknown || h <= 2 * job->avY || h >= 6 * job->avY || r->m1 == 0 ||
                r->y0 < r->m1 - 2 || r->y0 > r->m2 + 2 || r->y1 < r->m4 + job->avY - 2) {
                continue;
            }
            const int32_t widen = 4 * (job->avX + r->x1 - r->x0) + 4;
            bool same = false, next = false;
            const box* s = nullptr;
            for (list_element* f = job->boxes.start.next; f != &job->boxes.stop && !s;
                 f = f->next) {
                const box* o = static_cast<const box*>(f->data);
                if (o == r || o->c != kUnknown || o->x1 < r->x0 - widen || o->x0 > r->x1 + widen) {
                    continue;
                }
                same = same || o->line == r->line;
                next = next || o->line == r->line + 1;
                s = same && next ? o : nullptr;
            }
            if (s == nullptr) {
                continue;
            }
            box* upper = malloc_box(r);
            upper->y1 = r->m4;
            upper->num = job->numC++;
            list_ins_element(&job->boxes, e, upper);
            r->y0 = r->m4 + 1;
            if (s->line == ++r->line) {
                r->m1 = s->m1;
                r->m2 = s->m2;
                r->m3 = s->m3;
                r->m4 = s->m4;
            }
            ++cut;
        }
        return cut;
    };
    int32_t cuts = 0;
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        TestJob job, expected;
        std::mt19937 random(seed);
        for (int32_t n = 0; n < 120; ++n) {
            const int32_t line = 1 + static_cast<int32_t>(random() % 4);
            const int32_t top = 50 * (line - 1);
            const int32_t x0 = static_cast<int32_t>(random() % 600);
            const bool glued = random() % 4 == 0;
            const uint16_t c = random() % 3 == 0 ? 'a' : kUnknown;
            for (TestJob* j : {&job, &expected}) {
                box* b = malloc_box(nullptr);
                b->x0 = x0;
                b->x1 = x0 + 9;
                b->y0 = glued ? top + 15 : top + 20;
                b->y1 = glued ? top + 70 : top + 40;
                b->line = line;
                b->c = glued ? kUnknown : c;
                b->num = n;
                b->m1 = top + 10;
                b->m2 = top + 20;
                b->m3 = top + 40 + n % 3;
                b->m4 = top + 50 + n % 5;
                list_append(&(*j)->boxes, b);
            }
        }
        for (TestJob* j : {&job, &expected}) {
            (*j)->avX = 10;
            (*j)->avY = 12;
            (*j)->numC = 120;
        }
        const int32_t want = reference(expected.get());
        EXPECT_EQ(divide_vertical_glued(job.get()), want) << seed;
        cuts += want;
        const std::vector<box*> got = Boxes(job);
        const std::vector<box*> made = Boxes(expected);
        ASSERT_EQ(got.size(), made.size()) << seed;
        for (size_t i = 0; i < got.size(); ++i) {
            const box& a = *got[i];
            const box& b = *made[i];
            EXPECT_EQ(std::vector<int32_t>(
                          {a.x0, a.x1, a.y0, a.y1, a.line, a.num, a.c, a.m1, a.m2, a.m3, a.m4}),
                      std::vector<int32_t>(
                          {b.x0, b.x1, b.y0, b.y1, b.line, b.num, b.c, b.m1, b.m2, b.m3, b.m4}))
                << "seed " << seed << " box " << i;
        }
    }
    EXPECT_GT(cuts, 100);
}

// Pages the splitting pass must finish without a fault: a line of one box, boxes lying over
// each other, a box 2,000 pixels wide that no recogniser knows.
TEST(DivideUnknown, OddPagesFinish) {
    {
        TestJob job;
        job.Draw({
            "..........",
            "..######..",
            "..#....#..",
            "..#.##.#..",
            "..#....#..",
            "..######..",
            "..........",
        });
        EXPECT_GE(run_driver(job.get(), nullptr, nullptr, DriverStop::kChars), 0);
    }
    {
        // Two combs whose boxes overlap: negative gaps between them.
        TestJob job;
        job.Blank(120, 40, 255);
        for (int32_t x = 10; x < 60; x += 3) {
            for (int32_t y = 10; y < 30; ++y) {
                job.Set(x, y, 0);
            }
        }
        for (int32_t x = 40; x < 100; x += 4) {
            for (int32_t y = 12; y < 32; ++y) {
                job.Set(x + 1, y, 0);
            }
        }
        for (int32_t x = 10; x < 60; ++x) {
            job.Set(x, 10, 0);
        }
        for (int32_t x = 41; x < 100; ++x) {
            job.Set(x, 31, 0);
        }
        EXPECT_GE(run_driver(job.get(), nullptr, nullptr, DriverStop::kChars), 0);
    }
}

// A band 2,000 pixels wide hanging slanted teeth of three lengths from a bar, two strokes and
// more on every row, is searched for cuts and finishes (the driver itself would call it a
// picture).
TEST(DivideUnknown, ABoxTwoThousandPixelsWide) {
    TestJob job;
    job.Blank(2060, 60, 255);
    for (int32_t x = 20; x < 2020; ++x) {
        for (int32_t y = 14; y < 17; ++y) {
            job.Set(x, y, 0);
        }
        if (x % 6 < 2) {
            const int32_t length = 18 + (x / 6) % 3 * 4;
            for (int32_t k = 0; k < length; ++k) {
                job.Set(x + k / 3, 17 + k, 0);
            }
        }
    }
    scan_boxes(&job->image);
    int32_t boxes = 0;
    for (list_element* e = job->boxes.start.next; e != &job->boxes.stop; e = e->next) {
        box* b = static_cast<box*>(e->data);
        b->c = kUnknown;
        b->m1 = 14;
        b->m2 = 22;
        b->m3 = 36;
        b->m4 = 44;
        ++boxes;
    }
    ASSERT_EQ(boxes, 1);
    EXPECT_GE(divide_unknown(&job->image, 0), 0);
}

TEST(DivideUnknown, ModeSixteenAddsNothing) {
    TestJob job;
    job.Draw({
        "............",
        ".#####.####.",
        ".#...#.#..#.",
        ".#...###..#.",
        ".#........#.",
        ".#........#.",
        ".#........#.",
        "............",
    });
    ASSERT_EQ(run_driver(job.get(), nullptr, nullptr, DriverStop::kChars), 0);
    EXPECT_EQ(divide_unknown(&job->image, kModeNoDivide), 0);
}

}  // namespace
}  // namespace Ocr
