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

}  // namespace
}  // namespace Ocr
