#include "ocr/box_distance.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "ocr/box.h"
#include "ocr/test_job.h"

namespace Ocr {
namespace {

constexpr int32_t kThreshold = 160;

box Box(int32_t x0, int32_t y0, int32_t w, int32_t h, int32_t line_top) {
    box b{};
    b.x0 = x0;
    b.x1 = x0 + w - 1;
    b.y0 = y0;
    b.y1 = y0 + h - 1;
    b.m1 = line_top;
    b.m2 = line_top + 6;
    b.m3 = line_top + 16;
    b.m4 = line_top + 22;
    return b;
}

// A page of specks, a third of its pixels dark, with a few copies of one block so that some
// pairs are near or equal.
class StoreDistance : public ::testing::Test {
protected:
    void SetUp() override {
        image = job.Blank(260, 200, 255);
        std::mt19937 random(20261229);
        for (int32_t y = 0; y < image->y; ++y) {
            for (int32_t x = 0; x < image->x; ++x) {
                if (random() % 3 == 0) {
                    job.Set(x, y, static_cast<uint8_t>(random() % 150));
                }
            }
        }
        // A copy of the block at (10, 10) at (120, 120), with one pixel changed.
        for (int32_t y = 0; y < 30; ++y) {
            for (int32_t x = 0; x < 40; ++x) {
                job.Set(120 + x, 120 + y, image->p[(10 + y) * image->x + 10 + x]);
            }
        }
        job.Set(130, 130, image->p[130 * image->x + 130] < kThreshold ? 255 : 0);
        // Pairs of alike size: the second box as wide and high as the first or a little more
        // or less, both anywhere on the page, over its edges too, some wider than 64 with
        // their margins.
        for (int32_t n = 0; n < 600; ++n) {
            const int32_t w = 3 + static_cast<int32_t>(random() % 70);
            const int32_t h = 3 + static_cast<int32_t>(random() % 40);
            const int32_t w2 = std::max(1, w + static_cast<int32_t>(random() % 5) - 2);
            const int32_t h2 = std::max(1, h + static_cast<int32_t>(random() % 5) - 2);
            auto place = [&](int32_t size, int32_t side) {
                return static_cast<int32_t>(random() % (side + 20)) - 10 - size / 2;
            };
            const int32_t line1 = static_cast<int32_t>(random() % 200);
            const int32_t line2 = static_cast<int32_t>(random() % 200);
            pairs.push_back({Box(place(w, image->x), place(h, image->y), w, h, line1),
                             Box(place(w2, image->x), place(h2, image->y), w2, h2, line2)});
        }
        pairs.push_back({Box(10, 10, 40, 30, 5), Box(120, 120, 40, 30, 5)});
        pairs.push_back({Box(10, 10, 40, 30, 5), Box(10, 10, 40, 30, 5)});
    }

    struct Pair {
        box one, two;
    };
    Testing::TestJob job;
    pixmap* image = nullptr;
    std::vector<Pair> pairs;
};

// The distance of boxes read once into a store is the distance read from the page: the same
// value below the limit, at least the limit otherwise, for boxes narrow enough for a word a row
// and wider ones, and with the filter of the second pass.
TEST_F(StoreDistance, IsTheDistanceReadFromThePage) {
    int32_t near = 0;
    int32_t wide = 0;
    for (const int32_t run : {0, 1}) {
        job->run = run;
        DarkPixels store;
        for (const Pair& pair : pairs) {
            store.Add(&pair.one, image, kThreshold);
            store.Add(&pair.two, image, kThreshold);
        }
        for (size_t n = 0; n < pairs.size(); ++n) {
            const Pair& pair = pairs[n];
            SCOPED_TRACE(testing::Message() << "pair " << n << " run " << run);
            const int32_t page = distance(&pair.one, &pair.two, image, image, kThreshold);
            const DarkPixels alone(&pair.two, image, kThreshold);
            EXPECT_EQ(
                store.DistanceWithin(2 * n, store, 2 * n + 1, std::numeric_limits<int32_t>::max()),
                page);
            EXPECT_EQ(store.DistanceWithin(2 * n, alone, 0, std::numeric_limits<int32_t>::max()),
                      page);
            for (const int32_t limit : {0, 1, 5, 10, 40, 99}) {
                const int32_t d = store.DistanceWithin(2 * n, store, 2 * n + 1, limit);
                const int32_t from_page =
                    distance_within(&pair.one, &pair.two, image, image, kThreshold, limit);
                if (page < limit) {
                    EXPECT_EQ(d, page) << limit;
                    EXPECT_EQ(from_page, page) << limit;
                } else {
                    EXPECT_GE(d, limit);
                    EXPECT_GE(from_page, limit);
                }
            }
            near += page < 10;
            wide += pair.one.x1 - pair.one.x0 > 50;
        }
    }
    // The copied block is near, the box and itself are 0 apart.
    EXPECT_EQ(distance(&pairs.back().one, &pairs.back().two, image, image, kThreshold), 0);
    EXPECT_GE(near, 4);
    EXPECT_GT(wide, 50);
}

// Boxes of unlike size are 100 apart in the store too, without a look at their pixels.
TEST_F(StoreDistance, UnlikeSizesAreAHundredApart) {
    const box small = Box(10, 10, 10, 10, 5);
    const box wider = Box(10, 10, 13, 10, 5);
    const DarkPixels one(&small, image, kThreshold);
    const DarkPixels two(&wider, image, kThreshold);
    EXPECT_EQ(distance_within(one, two, 0), 100);
    EXPECT_EQ(distance_within(one, two, 1000), 100);
    EXPECT_EQ(distance(&small, &wider, image, image, kThreshold), 100);
}

}  // namespace
}  // namespace Ocr
