#include "ocr/box_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "ocr/box.h"
#include "ocr/box_frames.h"
#include "ocr/box_list.h"
#include "ocr/test_job.h"

namespace Ocr {
namespace {

using Testing::TestJob;

std::vector<box*> Boxes(TestJob& job) {
    std::vector<box*> boxes;
    for (list_element* e = job->boxes.start.next; e != &job->boxes.stop; e = e->next) {
        boxes.push_back(static_cast<box*>(e->data));
    }
    return boxes;
}

bool Inside(const box* inner, const box* outer) {
    return inner->x0 >= outer->x0 && inner->x1 <= outer->x1 && inner->y0 >= outer->y0 &&
           inner->y1 <= outer->y1;
}

bool SameBounds(const box* a, const box* b) {
    return a->x0 == b->x0 && a->x1 == b->x1 && a->y0 == b->y0 && a->y1 == b->y1;
}

// Counting and gluing boxes that lie inside others as a walk of every pair in list order does:
// a box of at least 3 x 3 counts the boxes inside it (not on its bounds) that have no boxes of
// their own counted, and then takes in, in list order, each box inside it without boxes of its
// own and each box on its bounds, pictures apart, unless it holds more than 7. Pages of nested,
// overlapping and repeated boxes.
TEST(BoxesInsideBoxes, AreCountedAndGluedAsAWalkOfEveryPairDoes) {
    auto count = [](const std::vector<box*>& boxes) {
        for (box* b : boxes) {
            b->num_subboxes = 0;
            if (b->x1 - b->x0 < 2 || b->y1 - b->y0 < 2) {
                continue;
            }
            for (const box* other : boxes) {
                if (other != b && !SameBounds(other, b) && Inside(other, b) &&
                    other->num_subboxes == 0) {
                    ++b->num_subboxes;
                }
            }
        }
    };
    auto glue = [&](TestJob& job) {
        std::vector<box*> boxes = Boxes(job);
        count(boxes);
        std::vector<bool> gone(boxes.size(), false);
        for (size_t i = 0; i < boxes.size(); ++i) {
            box* b = boxes[i];
            if (gone[i] || b->c == kPicture || b->num_subboxes > 7) {
                continue;
            }
            for (size_t k = 0; k < boxes.size(); ++k) {
                box* other = boxes[k];
                if (gone[k] || other == b || other->c == kPicture) {
                    continue;
                }
                if (SameBounds(other, b) || (Inside(other, b) && other->num_subboxes == 0)) {
                    merge_boxes(b, other);
                    list_delete(&job->boxes, other);
                    free_box(other);
                    gone[k] = true;
                    --job->numC;
                }
            }
        }
    };
    int32_t glued = 0;
    int32_t counted = 0;
    for (uint32_t seed = 1; seed <= 10; ++seed) {
        TestJob job, expected;
        std::mt19937 random(seed);
        for (int32_t n = 0; n < 300; ++n) {
            const int32_t x0 = static_cast<int32_t>(random() % 200);
            const int32_t y0 = static_cast<int32_t>(random() % 200);
            const int32_t w = 1 + static_cast<int32_t>(random() % (n % 4 == 0 ? 60 : 12));
            const int32_t h = 1 + static_cast<int32_t>(random() % (n % 4 == 0 ? 60 : 12));
            const int32_t repeats = random() % 10 == 0 ? 2 : 1;
            const uint16_t c = random() % 25 == 0 ? kPicture : kUnknown;
            for (int32_t r = 0; r < repeats; ++r) {
                const int32_t held = static_cast<int32_t>(random() % 2);
                for (TestJob* j : {&job, &expected}) {
                    box* b = malloc_box(nullptr);
                    b->x0 = x0;
                    b->x1 = x0 + w - 1;
                    b->y0 = y0;
                    b->y1 = y0 + h - 1;
                    b->c = c;
                    b->num = n;
                    b->num_parts = 1;
                    b->num_subboxes = held;
                    list_append(&(*j)->boxes, b);
                }
            }
        }
        job->numC = expected->numC = 1000;
        count_subboxes(job.get());
        std::vector<box*> counted_boxes = Boxes(job);
        std::vector<box*> reference = Boxes(expected);
        count(reference);
        ASSERT_EQ(counted_boxes.size(), reference.size());
        for (size_t i = 0; i < reference.size(); ++i) {
            EXPECT_EQ(counted_boxes[i]->num_subboxes, reference[i]->num_subboxes)
                << "seed " << seed << " box " << i;
            counted += reference[i]->num_subboxes;
        }
        glue_holes_inside_chars(job.get());
        glue(expected);
        const std::vector<box*> got = Boxes(job);
        const std::vector<box*> made = Boxes(expected);
        ASSERT_EQ(got.size(), made.size()) << seed;
        EXPECT_EQ(job->numC, expected->numC) << seed;
        glued += 1000 - expected->numC;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(
                std::vector<int32_t>({got[i]->x0, got[i]->x1, got[i]->y0, got[i]->y1, got[i]->num,
                                      got[i]->num_parts, got[i]->num_subboxes}),
                std::vector<int32_t>({made[i]->x0, made[i]->x1, made[i]->y0, made[i]->y1,
                                      made[i]->num, made[i]->num_parts, made[i]->num_subboxes}))
                << "seed " << seed << " box " << i;
        }
    }
    EXPECT_GT(counted, 200);
    EXPECT_GT(glued, 200);
}

// A per cent sign as office faces draw it, its rings apart from its stroke: on a blank page, a
// ring 14 wide and 18 high with its top left corner at each of `rings`, and a stroke 4 wide
// from `foot` up to `head` (omitted when `stroke` is false).
struct PerCentDrawing {
    struct Point {
        int32_t x, y;
    };
    std::vector<Point> rings;
    bool stroke = true;
    Point foot{0, 0}, head{0, 0};
    bool glued;  // read as one box
};

void DrawPerCent(TestJob& job, const PerCentDrawing& d) {
    job.Blank(120, 80, 255);
    for (const PerCentDrawing::Point& r : d.rings) {
        // An ellipse of half axes 7 by 9, its stroke 3 pixels wide.
        for (int32_t y = 0; y < 18; ++y) {
            for (int32_t x = 0; x < 14; ++x) {
                const double u = (x - 6.5) / 7.0, v = (y - 8.5) / 9.0;
                const double in =
                    (x - 6.5) / 4.0 * (x - 6.5) / 4.0 + (y - 8.5) / 6.0 * (y - 8.5) / 6.0;
                if (u * u + v * v <= 1.0 && in > 1.0) {
                    job.Set(r.x + x, r.y + y, 0);
                }
            }
        }
    }
    if (d.stroke) {
        const int32_t rows = d.foot.y - d.head.y;
        for (int32_t k = 0; k <= rows; ++k) {
            const int32_t x = d.foot.x + (d.head.x - d.foot.x) * k / rows;
            for (int32_t w = 0; w < 4; ++w) {
                job.Set(x + w, d.foot.y - k, 0);
            }
        }
    }
}

// The three parts of a per cent sign, a ring level with the top of a stroke rising to the
// right and another level with its foot, are one box of their bounds; rings side by side
// (o/o), rings without a stroke, and a stroke no taller than the rings keep their boxes.
TEST(PerCentSigns, TheRingsAndTheStrokeAreOneBox) {
    const PerCentDrawing cases[] = {
        {{{20, 20}, {44, 40}}, true, {28, 57}, {50, 20}, true},
        {{{20, 30}, {50, 30}}, true, {33, 57}, {47, 20}, false},
        {{{20, 20}, {44, 40}}, false, {0, 0}, {0, 0}, false},
        {{{20, 20}, {44, 40}}, true, {36, 50}, {40, 30}, false},
    };
    for (const PerCentDrawing& d : cases) {
        TestJob job;
        DrawPerCent(job, d);
        scan_boxes(&job->image);
        glue_holes_inside_chars(job.get());
        const size_t parts = Boxes(job).size();
        ASSERT_EQ(parts, d.stroke ? 3u : 2u);
        EXPECT_EQ(glue_per_cent_signs(job.get()), d.glued ? 1 : 0);
        const std::vector<box*> boxes = Boxes(job);
        if (!d.glued) {
            EXPECT_EQ(boxes.size(), parts);
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(job->numC, 1);
        EXPECT_EQ((std::vector<int32_t>{boxes[0]->x0, boxes[0]->y0, boxes[0]->x1, boxes[0]->y1}),
                  (std::vector<int32_t>{20, 20, 57, 57}));
        EXPECT_EQ(boxes[0]->num_frames, 5);  // two rings' borders and holes, the stroke's
    }
}

}  // namespace
}  // namespace Ocr
