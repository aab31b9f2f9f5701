#include "ocr/page_measures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "ocr/box.h"
#include "ocr/box_list.h"
#include "ocr/test_job.h"

namespace Ocr {
namespace {

// Big boxes (over four average widths or heights) become pictures unless five boxes that are
// no pictures, themselves among them, share their band: heights within a factor of two, tops
// and bottoms within half the big box's height; a box turned picture no longer counts for the
// big boxes after it. Pages of big and small boxes in bands, searched by every pair.
TEST(DetectPictures, MarksBigBoxesAsAWalkOfEveryBoxDoes) {
    int32_t pictures = 0;
    int32_t kept = 0;
    for (uint32_t seed = 1; seed <= 10; ++seed) {
        Testing::TestJob job;
        std::mt19937 random(seed);
        std::vector<box*> boxes;
        for (int32_t n = 0; n < 400; ++n) {
            const bool big = random() % 5 == 0;
            const int32_t band = static_cast<int32_t>(random() % 12) * 120;
            // Tops ten rows apart and heights near 40, 60 and 80 put many bands' edges on
            // another box's top or bottom.
            const int32_t h = big ? 40 + 20 * static_cast<int32_t>(random() % 3) +
                                        static_cast<int32_t>(random() % 2)
                                  : 6 + static_cast<int32_t>(random() % 10);
            const int32_t w = big && random() % 2 ? 60 : 8;
            box* b = malloc_box(nullptr);
            b->x0 = static_cast<int32_t>(random() % 1000);
            b->x1 = b->x0 + w - 1;
            b->y0 = band + 10 * static_cast<int32_t>(random() % 5);
            b->y1 = b->y0 + h - 1;
            b->c = random() % 30 == 0 ? kPicture : kUnknown;
            list_append(&job->boxes, b);
            boxes.push_back(b);
        }
        compute_averages(job.get());
        const int32_t avX = (job->sumX + job->numC / 2) / job->numC;
        const int32_t avY = (job->sumY + job->numC / 2) / job->numC;
        std::vector<uint16_t> c;
        std::vector<bool> big;
        for (const box* b : boxes) {
            c.push_back(b->c);
            big.push_back(b->c != kPicture &&
                          (b->x1 - b->x0 + 1 > 4 * avX || b->y1 - b->y0 + 1 > 4 * avY));
        }
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (!big[i]) {
                continue;
            }
            const box* b = boxes[i];
            const int32_t h = b->y1 - b->y0;
            int32_t band = 0;
            for (size_t k = 0; k < boxes.size(); ++k) {
                const box* other = boxes[k];
                const int32_t h2 = other->y1 - other->y0;
                band += c[k] != kPicture && h2 * 2 >= h && h * 2 >= h2 &&
                        std::abs(other->y0 - b->y0) <= (h + 1) / 2 &&
                        std::abs(other->y1 - b->y1) <= (h + 1) / 2;
            }
            if (band < 5) {
                c[i] = kPicture;
                ++pictures;
            } else {
                ++kept;
            }
        }
        ASSERT_EQ(detect_pictures(job.get()), 0);
        for (size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_EQ(boxes[i]->c, c[i]) << "seed " << seed << " box " << i;
        }
    }
    EXPECT_GT(pictures, 20);
    EXPECT_GT(kept, 20);
}

}  // namespace
}  // namespace Ocr
