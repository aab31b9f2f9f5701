/*
 * Compares the tree with a plain scan over random boxes, then checks how NaN and infinite
 * coordinates are treated. The scan uses its own copy of the closed-extent rule, so a change of
 * that rule in the index shows up as a difference here.
 */
#include "engine/analysis/tables/box_index.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

namespace Core {
namespace {

bool Meet(const Math::Rectangle& a, const Math::Rectangle& b) {
    return a.left <= b.right && b.left <= a.right && a.bottom <= b.top && b.bottom <= a.top;
}

// Every box meeting the query is offered, none that does not, and the first yes ends it.
TEST(BoxIndex, OffersExactlyTheBoxesThatMeetTheQuery) {
    // The fixed seed repeats the same boxes and queries on each run, so a failure can be
    // reproduced.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> position(0.0f, 1000.0f);
    std::uniform_real_distribution<float> size(0.0f, 30.0f);
    // The counts lie around the node size of 16: none gives no tree, 15 one leaf, 17 two leaves
    // under a root, 300 three levels and 5000 four (313, 20, 2 and 1 nodes).
    for (const size_t count : {0u, 1u, 15u, 17u, 300u, 5000u}) {
        std::vector<Math::Rectangle> boxes;
        for (size_t i = 0; i < count; ++i) {
            const float x = position(random);
            const float y = position(random);
            // Points, rules and cells, and a few that span the whole range.
            const float w = i % 3 == 0 ? 0.0f : i % 97 == 0 ? 2000.0f : size(random);
            const float h = i % 5 == 0 ? 0.0f : size(random);
            boxes.emplace_back(x, y + h, x + w, y);
        }
        const BoxIndex index(boxes);
        for (int q = 0; q < 200; ++q) {
            const float x = position(random);
            const float y = position(random);
            const Math::Rectangle query(x, y + size(random), x + size(random), y);
            std::vector<bool> offered(count, false);
            EXPECT_FALSE(index.AnyMeeting(query, [&](size_t i) {
                // Catches a box that is offered twice, which the comparison below would not show.
                EXPECT_FALSE(offered[i]);
                offered[i] = true;
                return false;
            }));
            for (size_t i = 0; i < count; ++i)
                ASSERT_EQ(offered[i], Meet(boxes[i], query)) << count << " " << i;
            int calls = 0;
            // Answers yes at the first call. A search that went on would count a second call and
            // fail the next check.
            const bool any = index.AnyMeeting(query, [&](size_t) { return ++calls == 1; });
            EXPECT_EQ(any, calls == 1);
        }
    }
}

TEST(BoxIndex, BoxesWithoutOrderMeetNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The second box is infinite but has no NaN, so it stays in the tree and is offered under its
    // original index 1, not its place among the boxes kept.
    const BoxIndex index({Math::Rectangle(nan, 10, 10, 0), Math::Rectangle(0, inf, inf, -inf)});
    std::vector<size_t> offered;
    index.AnyMeeting(Math::Rectangle(0, 5, 5, 0), [&](size_t i) {
        offered.push_back(i);
        return false;
    });
    EXPECT_EQ(offered, (std::vector<size_t>{1}));
}

}  // namespace
}  // namespace Core
