/*
 * Checks the arms, elements and corner positions of the nodes built for segments, a lone point and
 * a rectangle. One table pairs each node list with the arm sets expected in the same order.
 */
#include "engine/analysis/tables/line_nodes.h"

#include <gtest/gtest.h>

namespace Core {
namespace {

// The directions serve as bit positions, so their values must lie below 4. An empty list gives the
// empty set expected of a lone point.
std::bitset<4> Arms(std::initializer_list<Direction> directions) {
    std::bitset<4> arms;
    for (Direction d : directions) {
        arms.set(d);
    }
    return arms;
}

TEST(LineNodesTest, ArmsPointAlongTheRuling) {
    const struct {
        const char* name;
        LineNodeList list;
        std::vector<std::bitset<4>> arms;
    } cases[] = {
        {"left to right",
         MakeSegmentNodes({0, 5}, {10, 5}, nullptr),
         {Arms({Right}), Arms({Left})}},
        {"right to left",
         MakeSegmentNodes({10, 5}, {0, 5}, nullptr),
         {Arms({Left}), Arms({Right})}},
        {"upwards", MakeSegmentNodes({3, 0}, {3, 9}, nullptr), {Arms({Up}), Arms({Down})}},
        {"downwards", MakeSegmentNodes({3, 9}, {3, 0}, nullptr), {Arms({Down}), Arms({Up})}},
        {"a lone point", MakePointNodes({1, 1}, nullptr), {Arms({})}},
        {"a rectangle: top-left, top-right, bottom-right, bottom-left",
         MakeRectangleNodes(Math::Rectangle(0, 10, 20, 0), nullptr),
         {Arms({Right, Down}), Arms({Left, Down}), Arms({Up, Left}), Arms({Right, Up})}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Asserted rather than expected, because the loop below indexes both lists with one
        // counter.
        ASSERT_EQ(c.list.size(), c.arms.size());
        for (std::size_t i = 0; i < c.list.size(); ++i) {
            EXPECT_EQ(c.list[i].node.arms, c.arms[i]) << i;
            EXPECT_TRUE(c.list[i].node.inferredArms.none());
            EXPECT_TRUE(c.list[i].node.elements.empty()) << "a null element is not recorded";
        }
    }
    // The rectangle is given as left, top, right, bottom: corner 0 is top-left at (0, 10), corner
    // 2 bottom-right at (20, 0).
    const LineNodeList corners = MakeRectangleNodes(Math::Rectangle(0, 10, 20, 0), nullptr);
    EXPECT_EQ(corners[0].point, Math::Point(0, 10));
    EXPECT_EQ(corners[2].point, Math::Point(20, 0));
}

}  // namespace
}  // namespace Core
