/*
 * Exercises the text index, the whole repair and its two halves on small grids drawn as text. The
 * last line of a drawing is row 0, nodes stand 10 units apart, and a letter puts a named element
 * on its node, so expected coordinates can be read off the picture. Most tests draw a grid, run
 * the repair with a few text boxes, then compare the redrawn grid and the list of released pieces.
 * In redrawn grids the signs = and ! mark inferred arms, which tells closed sides from drawn ones.
 */
#include "engine/analysis/tables/dead_end_repair.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "engine/analysis/tables/grid_art.h"
#include "engine/analysis/tables/small_stack.h"

namespace Core {
namespace {

using Testing::ArtElements;
using Testing::DrawGrid;
using Testing::GridArt;
using Art = std::vector<std::string>;

PhraseStoresByTop Index(std::initializer_list<Math::Rectangle> boxes) {
    PhraseStoresByTop index;
    for (const Math::Rectangle& box : boxes) {
        index.Insert(box);
    }
    return index;
}

// A box by left, bottom, right, top.
Math::Rectangle Box(float l, float b, float r, float t) {
    // The rectangle's constructor takes the top before the bottom, hence the swapped order.
    return Math::Rectangle(l, t, r, b);
}

// A node that has lost its arms but still holds an element is not empty, so this also catches
// elements that were never released.
bool AllEmpty(const RulingGrid& grid) {
    for (const auto& row : grid.nodes) {
        for (const GridNode& node : row) {
            if (!node.IsEmpty()) {
                return false;
            }
        }
    }
    return true;
}

TEST(PhraseStoresByTopTest, KeepsEqualTopsInInsertionOrder) {
    const PhraseStoresByTop index = Index(
        {Box(0, 0, 1, 5), Box(2, 0, 3, 8), Box(4, 0, 5, 5), Box(6, 0, 7, 10), Box(8, 0, 9, 0)});
    EXPECT_EQ(index.Size(), 5u);
    const auto [first, last] = index.TopsIn(0.0f, 10.0f);
    std::vector<float> lefts;
    for (auto it = first; it != last; ++it) {
        lefts.push_back(it->second.left);
    }
    // Tops 8, 5, 5, 0: the top on ymax is out, the one on ymin in.
    EXPECT_EQ(lefts, (std::vector<float>{2, 0, 4, 8}));
    // Boxes with a NaN top or an infinite left edge are dropped on insertion. A NaN compares false
    // with everything, so as a key it would upset the order that range lookups rely on.
    PhraseStoresByTop crafted;
    crafted.Insert(Box(0, 0, 1, std::numeric_limits<float>::quiet_NaN()));
    crafted.Insert(Box(-std::numeric_limits<float>::infinity(), 0, 1, 1));
    EXPECT_TRUE(crafted.IsEmpty());
}

TEST(RepairDeadEndsTest, StrayLineIsReleasedAsALineAndAPoint) {
    ArtElements e;
    RulingGrid grid = DrawGrid({"+--.--.--+",  //
                                "|        |",  //
                                "+  a--a  +",  //
                                "|        |",  //
                                "+--.--.--+"},
                               e);
    std::vector<ReleasedLine> released;
    // Node (1, 1) comes first and its pruning runs on through (1, 2): the line goes from x 10 to
    // 20, then the far node, now without arms, gives the point at 20. The scan finds (1, 2)
    // already empty, so nothing is reported twice.
    RepairDeadEnds(grid, released, PhraseStoresByTop());
    EXPECT_EQ(released,
              (std::vector<ReleasedLine>{{10, 10, 20, 10, e['a']}, {20, 10, 20, 10, e['a']}}));
    EXPECT_TRUE(grid.NodeAt(1, 1).IsEmpty());
    EXPECT_TRUE(grid.NodeAt(1, 2).IsEmpty());
    EXPECT_TRUE(grid.NodeAt(1, 0).HasArm(Up)) << "the frame is untouched";
}

TEST(RepairDeadEndsTest, LeftAndBottomRulesCloseRoundText) {
    ArtElements e;
    RulingGrid grid = DrawGrid({"+  .",  //
                                "|",     //
                                "+--+"},
                               e);
    std::vector<ReleasedLine> released;
    // The dead end met first is the bottom right node, with arm Left. Its first side, Down, leaves
    // the grid; Up leads to the top right node and on to the top left one, which has ruling. All
    // of the cell is closed from there, and the top left node has two arms by the time the scan
    // reaches it.
    RepairDeadEnds(grid, released, Index({Box(2, 2, 8, 8)}));
    EXPECT_EQ(GridArt(grid), (Art{"+==+",  //
                                  "|  !",  //
                                  "+--+"}));
    EXPECT_TRUE(released.empty());
}

// Each case fails a different condition of closing, and pruning must then clear the whole drawing.
// In the L-shaped ones the chain starts at (10, 0), runs through the corner (0, 0) and ends as a
// point at (0, 10). The first case has its top exactly on the cell's upper edge, which the index
// lookup excludes; the fifth has no box to find.
TEST(RepairDeadEndsTest, CellsThatCannotCloseArePruned) {
    const struct {
        const char* name;
        Art art;
        std::vector<Math::Rectangle> boxes;
    } cases[] = {
        {"a top on the upper edge", {"a  .", "|", "a--a"}, {Box(2, 2, 8, 10)}},
        {"a box reaching left", {"a  .", "|", "a--a"}, {Box(-1, 2, 8, 8)}},
        {"a box reaching right", {"a  .", "|", "a--a"}, {Box(2, 2, 10.5f, 8)}},
        {"a box reaching down", {"a  .", "|", "a--a"}, {Box(2, -0.5f, 8, 8)}},
        {"no text", {"a  .", "|", "a--a"}, {}},
        {"no side inside the grid", {"a", "|", "a"}, {Box(2, 2, 8, 8)}},
        {"an empty diagonal", {".  .", "", "a--a"}, {Box(2, 2, 8, 8)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ArtElements e;
        RulingGrid grid = DrawGrid(c.art, e);
        PhraseStoresByTop index;
        for (const Math::Rectangle& box : c.boxes) {
            index.Insert(box);
        }
        std::vector<ReleasedLine> released;
        RepairDeadEnds(grid, released, index);
        EXPECT_TRUE(AllEmpty(grid));
        EXPECT_FALSE(released.empty());
        for (const ReleasedLine& line : released) {
            EXPECT_EQ(line.element, e['a']);
        }
    }
}

TEST(RepairDeadEndsTest, DeadEndWithItsFirstSideOutsideTriesTheOther) {
    ArtElements e;
    // The dead end at the top right has arm Down; its first side (Right) leaves the grid.
    RulingGrid grid = DrawGrid({".  +",  //
                                "   |",  //
                                "+--+"},
                               e);
    // The refused call must leave the grid unchanged, since the next one starts from the same node
    // and needs it to have one arm still.
    EXPECT_FALSE(CloseDeadEndCell(grid, {1, 1}, PhraseStoresByTop()));
    EXPECT_TRUE(CloseDeadEndCell(grid, {1, 1}, Index({Box(2, 2, 8, 8)})));
    EXPECT_EQ(GridArt(grid), (Art{"+==+",  //
                                  "!  |",  //
                                  "+--+"}));
    EXPECT_FALSE(CloseDeadEndCell(grid, {1, 1}, Index({Box(2, 2, 8, 8)})))
        << "a node with two arms is no dead end";
}

TEST(RepairDeadEndsTest, RowOfTextsOnOneBaselineClosesEveryCell) {
    ArtElements e;
    // No bottom rule: the verticals dangle below the last rule, one text in each cell.
    RulingGrid grid = DrawGrid({"+--+--+--+",  //
                                "|  |  |  |",  //
                                "+--+--+--+",  //
                                "|  |  |  |",  //
                                "+  +  +  +"},
                               e);
    std::vector<ReleasedLine> released;
    // The node at x 0 closes the first cell to its right, which gives the node at x 10 a second
    // arm, so the scan skips that one. The nodes at x 20 and 30 then close the cells to their
    // left. All three boxes have top 8, so the index has to keep boxes with equal tops apart.
    RepairDeadEnds(grid, released, Index({Box(2, 2, 8, 8), Box(12, 2, 18, 8), Box(22, 2, 28, 8)}));
    EXPECT_TRUE(released.empty());
    EXPECT_EQ(GridArt(grid).back(), "+==+==+==+");
}

TEST(RepairDeadEndsTest, ChainStopsAtAThreeArmedNode) {
    ArtElements e;
    RulingGrid grid = DrawGrid({"h--h--h--h--h",  //
                                "|  |",           //
                                "+--+"},
                               e);
    std::vector<ReleasedLine> released;
    // Pruning starts at x 40 and takes one arm from each node it reaches. The node at x 10 had
    // three, keeps Left and Down, and so stays with its element.
    RepairDeadEnds(grid, released, PhraseStoresByTop());
    EXPECT_EQ(GridArt(grid, &e), (Art{"h--h  .  .  .",  //
                                      "|  |",           //
                                      "+--+  .  .  ."}));
    EXPECT_EQ(released,
              (std::vector<ReleasedLine>{
                  {40, 10, 30, 10, e['h']}, {30, 10, 20, 10, e['h']}, {20, 10, 10, 10, e['h']}}));
}

TEST(PruneDeadEndTest, ElementsNotOnTheNeighbourBecomePoints) {
    ArtElements e;
    RulingGrid grid = DrawGrid({"a--b--+",  //
                                "      |",  //
                                "      +"},
                               e);
    grid.NodeAt(1, 0).elements.insert(e['b']);
    std::vector<ReleasedLine> released;
    PruneDeadEnd(grid, 1, 0, released);
    // b runs on to its neighbour, a does not; then the chain goes on round the corner, whose
    // nodes carry no element.
    ASSERT_EQ(released.size(), 3u);
    // Compared as a set because the first two pieces come in the iteration order of the node's
    // element set, which the test does not depend on.
    const std::set<std::tuple<float, float, PageElement*>> ends = {
        {released[0].x2, released[0].y2, released[0].element},
        {released[1].x2, released[1].y2, released[1].element}};
    EXPECT_EQ(ends, (std::set<std::tuple<float, float, PageElement*>>{{0, 10, e['a']},
                                                                      {10, 10, e['b']}}));
    EXPECT_EQ(released[2], (ReleasedLine{10, 10, 10, 10, e['b']}));
    EXPECT_TRUE(AllEmpty(grid));
    // Nothing happens to an empty node or one with two arms.
    RulingGrid corner = DrawGrid({"+--+", "|", "+"}, e);
    PruneDeadEnd(corner, 1, 0, released);
    EXPECT_EQ(GridArt(corner), (Art{"+--+", "|", "+  ."}));
    // The corner grid has rows 0 and 1 only, so looking up row 2 throws.
    EXPECT_THROW(PruneDeadEnd(corner, 2, 0, released), std::out_of_range);
}

TEST(PruneDeadEndTest, ArmMeetingNoNodeReleasesPoints) {
    ArtElements e;
    RulingGrid grid = DrawGrid({"a-  ."}, e);
    std::vector<ReleasedLine> released;
    // The arm points right, but the node there is empty and does not count as a neighbour; the
    // position stays put and the element is released where it stands.
    PruneDeadEnd(grid, 0, 0, released);
    EXPECT_EQ(released, (std::vector<ReleasedLine>{{0, 0, 0, 0, e['a']}}));
    EXPECT_TRUE(AllEmpty(grid));
}

// With 256 KiB of stack, a recursive walk over 100,000 links would have under three bytes a call,
// so this passes only while the chain is followed in a loop.
TEST(PruneDeadEndTest, LongChainOnASmallStack) {
    ArtElements e;
    constexpr int kDots = 100'000;
    RulingGrid grid;
    grid.ys = {0.0f};
    grid.nodes.resize(1);
    for (int c = 0; c <= kDots; ++c) {
        grid.xs.push_back(static_cast<float>(c));
        GridNode node;
        node.elements.insert(e['d']);
        // The two end nodes get one arm and the others two, so the scan's first node is a dead end
        // and its pruning clears the entire row.
        node.SetArm(Left, c > 0);
        node.SetArm(Right, c < kDots);
        grid.nodes[0].push_back(node);
    }
    std::vector<ReleasedLine> released;
    Testing::RunOnSmallStack(256 * 1024,
                             [&] { RepairDeadEnds(grid, released, PhraseStoresByTop()); });
    EXPECT_TRUE(AllEmpty(grid));
    // One line for each of the 100,000 links, plus the point for the last node, which has no arm
    // left.
    ASSERT_EQ(released.size(), static_cast<std::size_t>(kDots) + 1);
    EXPECT_EQ(released.back(), (ReleasedLine{kDots, 0, kDots, 0, e['d']}));
}

}  // namespace
}  // namespace Core
