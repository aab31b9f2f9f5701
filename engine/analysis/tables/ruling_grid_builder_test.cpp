/*
 * Builds grids from small hand-made lists and compares them with text drawings, node arms,
 * elements and released points. Most tests go through the Build helper, which supplies a fresh
 * grid and merges unless told otherwise. In a drawing the top line is the highest row, so row 0 is
 * the last line; a dot is an empty position, and a dash or bar beside only one node is an arm that
 * nothing answers. The order of the lists in a test is part of its input, since drawing joins only
 * to earlier ruling.
 */
#include "engine/analysis/tables/ruling_grid_builder.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/analysis/tables/grid_art.h"
#include "engine/analysis/tables/line_nodes.h"

namespace Core {
namespace {

using Testing::ArtElements;
using Testing::GridArt;
using Art = std::vector<std::string>;

LineNodeList Seg(float x1, float y1, float x2, float y2, PageElement* e = nullptr) {
    return MakeSegmentNodes({x1, y1}, {x2, y2}, e);
}

// A test that does not pass `released` drops the released points, so it cannot notice one it did
// not expect.
RulingGrid Build(const std::vector<LineNodeList>& lists,
                 std::vector<ReleasedLine>* released = nullptr, bool merge = true) {
    std::vector<ReleasedLine> local;
    RulingGrid grid;
    BuildRulingGrid(grid, lists, released ? *released : local, merge);
    return grid;
}

// The same input serves as columns and as rows, which shows the two opposite directions of merging
// side by side.
struct MergeCase {
    std::vector<float> in;
    std::vector<float> columns;
    std::vector<float> rows;
};

TEST(MergeCloseCoordinatesTest, ColumnsKeepTheLowestRowsTheHighest) {
    // A distance of exactly 1.0 still merges and 1.01 does not. In the third case 10.8 joins 10 as
    // a column, being at most 11, but joins 11.5 as a row, being at least 10.5; both leave 10 and
    // 11.5.
    const MergeCase cases[] = {
        {{100.0f, 100.8f}, {100.0f}, {100.8f}},
        {{50.0f, 50.9f}, {50.0f}, {50.9f}},
        {{10.0f, 10.8f, 11.5f}, {10.0f, 11.5f}, {10.0f, 11.5f}},
        // Later values compare with the kept one, not with their erased neighbour.
        {{0.0f, 0.9f, 1.8f, 2.7f}, {0.0f, 1.8f}, {0.9f, 2.7f}},
        {{0.0f, 1.0f}, {0.0f}, {1.0f}},
        {{0.0f, 1.01f}, {0.0f, 1.01f}, {0.0f, 1.01f}},
        {{5.0f}, {5.0f}, {5.0f}},
        {{}, {}, {}},
    };
    for (const MergeCase& c : cases) {
        RulingGrid grid;
        grid.xs = c.in;
        grid.ys = c.in;
        MergeCloseCoordinates(grid);
        EXPECT_EQ(grid.xs, c.columns);
        EXPECT_EQ(grid.ys, c.rows);
    }
}

TEST(BuildRulingGridTest, RuledTableMakesCrossesAndTs) {
    ArtElements e;
    std::vector<LineNodeList> lists;
    for (float y : {0.0f, 10.0f, 20.0f}) {
        lists.push_back(Seg(0, y, 20, y, e['h']));
    }
    for (float x : {0.0f, 10.0f, 20.0f}) {
        // Drawing sorts the two ends, so a line given from top to bottom yields the same nodes as
        // one given upwards.
        lists.push_back(Seg(x, 20, x, 0, e['v']));  // drawn downwards
    }
    const RulingGrid grid = Build(lists);
    EXPECT_EQ(GridArt(grid), (Art{"+--+--+",  //
                                  "|  |  |",  //
                                  "+--+--+",  //
                                  "|  |  |",  //
                                  "+--+--+"}));
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            // The inner positions of the horizontal lines were still empty when those lines were
            // drawn, and became nodes only with the vertical ones. They hold 'h' as well because
            // elements are assigned after all drawing.
            EXPECT_EQ(grid.NodeAt(r, c).elements, (GridElementSet{e['h'], e['v']}))
                << r << "," << c;
            EXPECT_TRUE(grid.NodeAt(r, c).inferredArms.none());
        }
    }
}

TEST(BuildRulingGridTest, CasesOfDrawing) {
    // The second and third cases differ only in where the vertical line starts. From 0 to 20 it
    // has ends above and below row 10 that point at the new end, giving a T; from 12 it has only a
    // lower end whose arm points up, so the horizontal line's end gains nothing.
    const struct {
        const char* name;
        std::vector<LineNodeList> lists;
        Art art;
    } cases[] = {
        {"a cross makes four arms",
         {Seg(0, 10, 20, 10), Seg(10, 0, 10, 20)},
         {".  +  .",  //
          "   |",     //
          "+--+--+",  //
          "   |",     //
          ".  +  ."}},
        {"a line ending on a line pointing at it makes a T",
         {Seg(10, 0, 10, 20), Seg(0, 10, 10, 10)},
         {".  +",  //
          "   |",  //
          "+--+",  //
          "   |",  //
          ".  +"}},
        {"a line ending below a line that does not point at it stays an end",
         {Seg(10, 12, 10, 20), Seg(0, 10, 10, 10)},
         {".  +",  //
          "   |",  //
          ".  +",  //
          "",      //
          "+--+"}},
        {"an upright line standing on a line makes a T",
         {Seg(0, 10, 20, 10), Seg(10, 10, 10, 20)},
         {".  +  .",  //
          "   |",     //
          "+--+--+"}},
        {"consecutive nodes differing in x and y draw along the first's row",
         {Seg(10, -10, 10, 20),
          [] {
              // The arms are set by hand, as drawing adds none towards the inside of a segment.
              // The run follows row 0 to column 20, where it finds an empty position, while the
              // second node sits on row 10 with its left arm unanswered.
              LineNode a({0, 0}, nullptr);
              a.node.SetArm(Right);
              LineNode b({20, 10}, nullptr);
              b.node.SetArm(Left);
              return LineNodeList{a, b};
          }()},
         {".  +  .",  //
          "   |",     //
          "",         //
          ".  . -+",  //
          "",         //
          "   |",     //
          "+--+- .",  //
          "   |",     //
          ".  +  ."}},
        {"a rectangle narrower than the tolerance is one column carrying both corners",
         {MakeRectangleNodes(Math::Rectangle(10.0f, 20.0f, 10.6f, 0.0f), nullptr)},
         {"+",  //
          "|",  //
          "+"}},
        {"a rectangle closes its fourth side",
         {Seg(-10, 10, 30, 10), MakeRectangleNodes(Math::Rectangle(0, 20, 20, 0), nullptr)},
         {".  +--+  .",  //
          "   |  |",     //
          "+--+--+--+",  //
          "   |  |",     //
          ".  +--+  ."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GridArt(Build(c.lists)), c.art);
    }
}

TEST(BuildRulingGridTest, NarrowRectangleNodesCarryTheirSideArms) {
    const RulingGrid grid =
        Build({MakeRectangleNodes(Math::Rectangle(10.0f, 20.0f, 10.6f, 0.0f), nullptr)});
    ASSERT_EQ(grid.xs, std::vector<float>{10.0f});
    // The top corners both fall into column 10. One brings Right and Down, the other Left and
    // Down, and the shared node holds the union, although no horizontal side is drawn between
    // equal columns.
    EXPECT_EQ(grid.NodeAt(1, 0).arms, std::bitset<4>(0b1011));  // Left, Right, Down
    EXPECT_EQ(grid.NodeAt(0, 0).arms, std::bitset<4>(0b0111));  // Left, Right, Up
}

TEST(BuildRulingGridTest, FiveNodeListIsNotClosed) {
    LineNodeList five = MakeRectangleNodes(Math::Rectangle(0, 20, 20, 0), nullptr);
    // The fifth node repeats the fourth, so its segment has no length and draws nothing. The count
    // of five also rules out the closing side, so the left side at x 0 is missing: its corners
    // keep their arms, but the long line passes over that column without a crossing.
    five.push_back(LineNode(five.back().point, nullptr));
    EXPECT_EQ(GridArt(Build({Seg(-10, 10, 30, 10), five})),
              (Art{".  +--+  .",  //
                   "   |  |",     //
                   "      |",     //
                   "+- . -+--+",  //
                   "      |",     //
                   "   |  |",     //
                   ".  +--+  ."}));
}

TEST(BuildRulingGridTest, LonePointsJoinOnlyRulingDrawnBeforeThem) {
    ArtElements e;
    // The neighbours at 0 and 20 already point inwards, so the point between them gains Left and
    // Right and is not isolated.
    std::vector<ReleasedLine> released;
    // After its line: the point gains the line's arms and keeps its element.
    RulingGrid after =
        Build({Seg(0, 0, 20, 0, e['l']), MakePointNodes({10, 0}, e['p'])}, &released);
    EXPECT_EQ(GridArt(after), (Art{"+--+--+"}));
    EXPECT_EQ(after.NodeAt(0, 1).elements, (GridElementSet{e['l'], e['p']}));
    EXPECT_TRUE(released.empty());
    // Before its line: still an empty position when the line is drawn, so it is released.
    RulingGrid before =
        Build({MakePointNodes({10, 0}, e['p']), Seg(0, 0, 20, 0, e['l'])}, &released);
    EXPECT_EQ(GridArt(before), (Art{"+- . -+"}));
    EXPECT_EQ(released, (std::vector<ReleasedLine>{{10, 0, 10, 0, e['p']}}));
    // Away from any ruling: one point per element, the node left empty.
    released.clear();
    LineNodeList point = MakePointNodes({50, 50}, e['p']);
    point[0].node.elements.insert(e['q']);
    RulingGrid alone = Build({Seg(0, 0, 20, 0, e['l']), point}, &released);
    EXPECT_TRUE(alone.NodeAt(1, 2).IsEmpty());
    ASSERT_EQ(released.size(), 2u);
    // Compared as a set, so the test does not depend on the order in which a node's elements are
    // released.
    EXPECT_EQ(ElementRefSet({released[0].element, released[1].element}),
              ElementRefSet({e['p'], e['q']}));
    EXPECT_EQ(released[0].x1, 50.0f);
    EXPECT_EQ(released[0].y2, 50.0f);
}

TEST(BuildRulingGridTest, MergeOffKeepsCloseCoordinatesApart) {
    const std::vector<LineNodeList> lists = {Seg(10, 0, 10, 10), Seg(10.5f, 0, 10.5f, 10)};
    const RulingGrid merged = Build(lists, nullptr, true);
    EXPECT_EQ(merged.xs, std::vector<float>{10.0f});
    // Lookup keeps its tolerance even when merging is off: 10.5 lies between 10 and 11, so it
    // resolves to column 0 and both lines draw there.
    const RulingGrid apart = Build(lists, nullptr, false);
    EXPECT_EQ(apart.xs, (std::vector<float>{10.0f, 10.5f}));
    // Every x within 1.0 above the lower column maps to it, so the second line's column keeps
    // no node.
    EXPECT_EQ(GridArt(apart), (Art{"+  .",  //
                                   "|",     //
                                   "+  ."}));
    EXPECT_EQ(apart.ColumnOf(10.7f), 0);
}

TEST(BuildRulingGridTest, ListsWithNonFiniteCoordinatesAreLeftOut) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<LineNodeList> ruled = {Seg(0, 0, 10, 0), Seg(0, 10, 10, 10), Seg(0, 0, 0, 10),
                                             Seg(10, 0, 10, 10)};
    // The bad lists go between the good ones and at the end, so a filter that stopped at the first
    // of them would lose ruling. Equal coordinates also prove that a rejected list leaves nothing
    // behind: the first one has a finite row 5, which must not appear.
    std::vector<LineNodeList> crafted = ruled;
    crafted.insert(crafted.begin() + 1, Seg(nan, 5, 10, 5));
    crafted.push_back(Seg(inf, 0, inf, 10));
    crafted.push_back(MakePointNodes({5, -inf}, nullptr));
    crafted.push_back(MakeRectangleNodes(Math::Rectangle(0, nan, 10, 0), nullptr));
    const RulingGrid clean = Build(ruled);
    const RulingGrid grid = Build(crafted);
    EXPECT_EQ(grid.xs, clean.xs);
    EXPECT_EQ(grid.ys, clean.ys);
    EXPECT_EQ(GridArt(grid), GridArt(clean));
}

TEST(BuildRulingGridTest, GridPastTheNodeBudgetStaysEmpty) {
    ArtElements e;
    // 3000 short lines scattered over a million units: 6000 columns by 3000 rows.
    std::vector<LineNodeList> lists;
    for (int i = 0; i < 3000; ++i) {
        const float at = static_cast<float>(i) * 333.0f;
        lists.push_back(Seg(at, at, at + 10.0f, at, e['l']));
        lists.push_back(MakePointNodes({at + 100.0f, at}, e['p']));
    }
    std::vector<ReleasedLine> released;
    RulingGrid grid;
    // A leftover coordinate shows that the builder clears what the grid held before.
    grid.xs = {1.0f};
    BuildRulingGrid(grid, lists, released, true);
    EXPECT_EQ(grid.RowCount(), 0);
    EXPECT_TRUE(grid.xs.empty());
    EXPECT_TRUE(grid.ys.empty());
    EXPECT_TRUE(released.empty()) << "nothing is released from a grid that was not built";
    // 100,000 stacked lines make few nodes but would walk every row for every line.
    lists.clear();
    for (int i = 0; i < 100'000; ++i) {
        lists.push_back(Seg(0, static_cast<float>(2 * i), 10, static_cast<float>(2 * i), e['l']));
    }
    BuildRulingGrid(grid, lists, released, true);
    EXPECT_EQ(grid.RowCount(), 0);
    // A ruled table far below both budgets is built.
    lists.resize(40);
    BuildRulingGrid(grid, lists, released, true);
    EXPECT_EQ(grid.RowCount(), 40);
}

TEST(BuildRulingGridTest, PassThroughWalkNeverPassesItsEnd) {
    // The diagonal pair draws on its first point's row to a position that stays empty; the
    // node beyond that end must not be joined to it.
    const RulingGrid grid =
        Build({Seg(30, 0, 40, 0), {LineNode({0, 0}, nullptr), LineNode({20, 10}, nullptr)}});
    ASSERT_EQ(grid.xs, (std::vector<float>{0, 20, 30, 40}));
    EXPECT_EQ(grid.NodeAt(0, 2).arms, std::bitset<4>(1 << Right));
    EXPECT_TRUE(grid.NodeAt(0, 0).IsEmpty());
}

TEST(BuildRulingGridTest, ElementsFollowTheRowIndexes) {
    ArtElements e;
    // The list's nodes lie on two rows: its element goes up the first node's column, though
    // the drawing ran along the first node's row.
    LineNodeList diagonal = {LineNode({0, 0}, e['d']), LineNode({10, 10}, e['d'])};
    // Column 0 has nodes on both rows and so receives 'd' twice over. Node (0, 1) lies on the
    // drawn run but outside that column, so it must not get the element.
    const RulingGrid grid = Build({Seg(0, 0, 0, 10, e['v']), Seg(0, 0, 10, 0, e['h']), diagonal});
    EXPECT_TRUE(grid.NodeAt(1, 0).elements.contains(e['d']));
    EXPECT_TRUE(grid.NodeAt(0, 0).elements.contains(e['d']));
    EXPECT_FALSE(grid.NodeAt(0, 1).elements.contains(e['d']));
}

}  // namespace
}  // namespace Core
