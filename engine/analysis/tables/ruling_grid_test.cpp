#include "engine/analysis/tables/ruling_grid.h"

#include <gtest/gtest.h>

#include "engine/analysis/tables/grid_art.h"
#include "engine/analysis/tables/grid_navigation.h"

namespace Core {
namespace {

using Testing::ArtElements;
using Testing::DrawGrid;
using Testing::GridArt;

// A left turn goes Left, Down, Right, Up and back to Left, so testing these four and the two
// opposites fixes the whole table.
TEST(DirectionTest, OppositeAndQuarterTurns) {
    EXPECT_EQ(Opposite(Left), Right);
    EXPECT_EQ(Opposite(Up), Down);
    EXPECT_EQ(RotateLeft(Left), Down);
    EXPECT_EQ(RotateLeft(Down), Right);
    EXPECT_EQ(RotateLeft(Right), Up);
    EXPECT_EQ(RotateLeft(Up), Left);
    for (Direction d : kAllDirections) {
        // Four quarter turns are a full turn; the opposite of a left turn is a right turn.
        EXPECT_EQ(RotateLeft(RotateLeft(RotateLeft(RotateLeft(d)))), d);
        EXPECT_EQ(RotateLeft(Opposite(RotateLeft(d))), d);
    }
}

TEST(GridNodeTest, ArmsElementsAndClearing) {
    ArtElements e;
    GridNode node;
    EXPECT_TRUE(node.IsEmpty());
    node.elements.insert(e['a']);
    EXPECT_FALSE(node.IsEmpty()) << "elements without arms are a node";
    node.SetArm(Up);
    node.AddInferredArm(Left);
    EXPECT_TRUE(node.HasArm(Left));
    EXPECT_TRUE(node.HasInferredArm(Left));
    EXPECT_FALSE(node.HasInferredArm(Up));
    EXPECT_EQ(node.ArmCount(), 2);
    EXPECT_EQ(node.ArmList(), (std::vector<Direction>{Left, Up}));
    // The arm and its inferred mark are stored apart. Removing the arm leaves the mark set, and
    // HasInferredArm asks for both, so code that reads the bits directly sees a mark without an
    // arm.
    node.SetArm(Left, false);
    EXPECT_FALSE(node.HasInferredArm(Left)) << "an inferred arm needs its arm";
    EXPECT_TRUE(node.inferredArms.test(Left));
    node.Clear();
    EXPECT_TRUE(node.IsEmpty());
    EXPECT_TRUE(node.inferredArms.test(Left)) << "clearing keeps the inferred arms";
    // A direction outside the four must throw and not touch other bits, even when it is cast from
    // a number.
    EXPECT_THROW(node.HasArm(static_cast<Direction>(4)), std::out_of_range);
    EXPECT_THROW(node.SetArm(static_cast<Direction>(7)), std::out_of_range);
}

TEST(RulingGridTest, AccessorsCheckEveryIndex) {
    ArtElements e;
    // Letters name the elements at the nodes. 'a' is drawn at the top left and so sits at row 1,
    // column 0.
    RulingGrid grid = DrawGrid({"a--b",  //
                                "|  |",  //
                                "c--d"},
                               e);
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.ColumnCount(), 2);
    EXPECT_EQ(grid.XAt(1), 10.0f);
    EXPECT_EQ(grid.YAt(1), 10.0f);
    EXPECT_TRUE(grid.NodeAt(1, 0).elements.contains(e['a']));
    EXPECT_THROW(grid.NodeAt(2, 0), std::out_of_range);
    // The negative index matters because RowOf and ColumnOf return -1 when nothing matches:
    // passing such a miss on raises an exception instead of reading another node.
    EXPECT_THROW(grid.NodeAt(-1, 0), std::out_of_range);
    EXPECT_THROW(grid.NodeAt(0, 2), std::out_of_range);
    EXPECT_THROW(grid.XAt(-1), std::out_of_range);
    EXPECT_THROW(grid.YAt(2), std::out_of_range);
    grid.Clear();
    EXPECT_EQ(grid.RowCount(), 0);
    EXPECT_EQ(grid.ColumnCount(), 0);
    EXPECT_TRUE(grid.xs.empty());
}

TEST(RulingGridTest, CollectorsWalkTheRingOnly) {
    ArtElements e;
    const RulingGrid grid = DrawGrid({"a--b--c",  //
                                      "|  |  |",  //
                                      "d--x--f",  //
                                      "|  |  |",  //
                                      "g--h--i"},
                                     e);
    ElementRefSet all;
    grid.CollectAllElements(all);
    EXPECT_EQ(all.size(), 9u);
    ElementRefSet ring;
    // Frames are given as top left and bottom right, so the first row index is the larger one. Of
    // the nine nodes only the middle one is off the border.
    grid.CollectFrameElements({2, 0}, {0, 2}, ring);
    EXPECT_EQ(ring.size(), 8u);
    EXPECT_FALSE(ring.contains(e['x']));
    ElementRefSet inner;
    // A frame of a single position is its own border.
    grid.CollectFrameElements({1, 1}, {1, 1}, inner);
    EXPECT_EQ(inner, ElementRefSet{e['x']});
    EXPECT_THROW(grid.CollectFrameElements({3, 0}, {0, 2}, ring), std::out_of_range);
}

// One list of values serves both lookups, which look in opposite directions: a column takes values
// up to 1 above it, a row those up to 1 below it.
struct LookupCase {
    std::vector<float> values;
    float probe;
    int column;  // ColumnOf over values as xs
    int row;     // RowOf over values as ys
};

class LookupTest : public ::testing::TestWithParam<LookupCase> {};

TEST_P(LookupTest, MatchesTheScan) {
    const LookupCase& c = GetParam();
    RulingGrid grid;
    grid.xs = c.values;
    grid.ys = c.values;
    EXPECT_EQ(grid.ColumnOf(c.probe), c.column);
    EXPECT_EQ(grid.RowOf(c.probe), c.row);
    // The scan of the definition, for comparison.
    int scanColumn = -1;
    for (std::size_t i = 0; i < c.values.size(); ++i) {
        if (c.values[i] <= c.probe && c.probe <= static_cast<float>(c.values[i] + 1.0f)) {
            scanColumn = static_cast<int>(i);
            break;
        }
    }
    int scanRow = -1;
    for (std::size_t i = c.values.size(); i-- > 0;) {
        if (static_cast<float>(c.values[i] - 1.0f) <= c.probe && c.probe <= c.values[i]) {
            scanRow = static_cast<int>(i);
            break;
        }
    }
    EXPECT_EQ(grid.ColumnOf(c.probe), scanColumn);
    EXPECT_EQ(grid.RowOf(c.probe), scanRow);
}

// With 10 and 10.5, probe 10.2 fits column 0 (10 to 11) and row 1 (9.5 to 10.5), while 10.7 is
// above both rows. At 1e30 adding or subtracting 1 is lost in rounding, so only an equal value
// matches. A NaN fails each comparison and yields -1.
INSTANTIATE_TEST_SUITE_P(
    Cases, LookupTest,
    ::testing::Values(
        LookupCase{{10.0f, 20.0f}, 10.0f, 0, 0},
        LookupCase{{10.0f, 20.0f}, 11.0f, 0, -1},  // x = xs[i] + 1 still i
        LookupCase{{10.0f, 20.0f}, 11.01f, -1, -1},
        LookupCase{{10.0f, 20.0f}, 9.5f, -1, 0},  // y within 1 below a row
        LookupCase{{10.0f, 20.0f}, 25.0f, -1, -1}, LookupCase{{10.0f, 20.0f}, 5.0f, -1, -1},
        // 0.5 apart (unmerged): the lower column, the upper row
        LookupCase{{10.0f, 10.5f}, 10.7f, 0, -1}, LookupCase{{10.0f, 10.5f}, 10.2f, 0, 1},
        LookupCase{{10.0f, 10.5f}, 9.8f, -1, 1},
        LookupCase{{1e30f, 1e30f * 1.0000001f}, 1e30f, 0, 0}, LookupCase{{}, 0.0f, -1, -1},
        LookupCase{{0.0f}, std::numeric_limits<float>::quiet_NaN(), -1, -1}));

TEST(GridNavigationTest, StepPosStopsAtTheBorder) {
    ArtElements e;
    const RulingGrid grid = DrawGrid({"+--+", "|  |", "+--+"}, e);
    // A position that does not exist in this grid, so the check below proves that failed steps
    // write nothing.
    GridPos out{9, 9};
    EXPECT_FALSE(StepPos(grid, {0, 0}, Left, out));
    EXPECT_FALSE(StepPos(grid, {0, 0}, Down, out));
    EXPECT_FALSE(StepPos(grid, {1, 1}, Right, out));
    EXPECT_FALSE(StepPos(grid, {1, 1}, Up, out));
    EXPECT_EQ(out, (GridPos{9, 9}));
    // Up raises the row index, as rows are ordered by ascending y.
    EXPECT_TRUE(StepPos(grid, {0, 0}, Up, out));
    EXPECT_EQ(out, (GridPos{1, 0}));
    EXPECT_TRUE(StepPos(grid, {0, 0}, Right, out));
    EXPECT_EQ(out, (GridPos{0, 1}));
}

TEST(GridNavigationTest, FindNeighbourNodeSkipsEmptyPositions) {
    ArtElements e;
    const RulingGrid grid = DrawGrid({"+--.--+  a",  //
                                      "|     |",     //
                                      "+--.--+--+"},
                                     e);
    GridPos out{7, 7};
    EXPECT_TRUE(FindNeighbourNode(grid, {1, 0}, Right, out));
    EXPECT_EQ(out, (GridPos{1, 2}));
    // The element node right of the frame has no arm back.
    out = {7, 7};
    EXPECT_FALSE(FindNeighbourNode(grid, {1, 2}, Right, out));
    // The output names the nearest node even though the call returned false. MarkPassThroughNodes
    // depends on this: it ignores the result and reads only the position.
    EXPECT_EQ(out, (GridPos{1, 3}));
    out = {7, 7};
    EXPECT_FALSE(FindNeighbourNode(grid, {1, 0}, Left, out));
    EXPECT_EQ(out, (GridPos{7, 7})) << "nothing found leaves the output";
    EXPECT_TRUE(FindNeighbourNode(grid, {1, 0}, Down, out));
    EXPECT_EQ(out, (GridPos{0, 0}));
    // A start outside the grid is an error, unlike a search that finds nothing.
    EXPECT_THROW(FindNeighbourNode(grid, {1, 5}, Down, out), std::out_of_range);
}

TEST(GridNavigationTest, FindNextStopNeverExaminesTheBound) {
    ArtElements e;
    // Row 1 holds an empty position crossed by a vertical line (column 1), an empty position
    // next to a line that does not reach it (column 2) and a node (column 3).
    const RulingGrid grid = DrawGrid({"+--+--.--.--+",  //
                                      "|  |        |",  //
                                      "+  .  .  +  +",  //
                                      "|  |     |  |",  //
                                      "+--+--+--+--+"},
                                     e);
    const GridPos topLeft{2, 0};
    const GridPos bottomRight{0, 4};
    // Column 1 of row 1 holds no node, but the nodes above and below it point at each other across
    // it, and that is enough to stop the run.
    EXPECT_EQ(FindNextStop(grid, {1, 0}, Right, topLeft, bottomRight), (GridPos{1, 1}));
    // Column 2 is passed over: the node below it has no arm up and the position above it is empty.
    EXPECT_EQ(FindNextStop(grid, {1, 1}, Right, topLeft, bottomRight), (GridPos{1, 3}));
    EXPECT_EQ(FindNextStop(grid, {1, 3}, Right, topLeft, bottomRight), (GridPos{1, 4}));
    EXPECT_EQ(FindNextStop(grid, {1, 3}, Left, topLeft, bottomRight), (GridPos{1, 1}));
    // One column short of the bound: the bound, whatever lies there.
    EXPECT_EQ(FindNextStop(grid, {1, 3}, Right, {2, 0}, {0, 4}), (GridPos{1, 4}));
    EXPECT_EQ(FindNextStop(grid, {1, 2}, Right, {2, 0}, {0, 3}), (GridPos{1, 3}));
    // The bound (2, 2) is itself an empty position, and it is still returned when nothing stops
    // the run earlier.
    EXPECT_EQ(FindNextStop(grid, {0, 2}, Up, topLeft, bottomRight), (GridPos{2, 2}));
    EXPECT_EQ(FindNextStop(grid, {2, 3}, Down, topLeft, bottomRight), (GridPos{1, 3}));
    EXPECT_EQ(FindNextStop(grid, {2, 2}, Down, topLeft, bottomRight), (GridPos{0, 2}));
    // A horizontal line crossing the column stops a vertical run.
    const RulingGrid cross = DrawGrid({"+--.--+",  //
                                       "|     |",  //
                                       "+-----+",  //
                                       "|     |",  //
                                       "+--.--+"},
                                      e);
    // The ends at columns 0 and 2 point at each other across the empty middle of row 1, so the
    // upward run stops there before reaching its bound.
    EXPECT_EQ(FindNextStop(cross, {0, 1}, Up, {2, 0}, {0, 2}), (GridPos{1, 1}));
    EXPECT_THROW(FindNextStop(cross, {5, 1}, Down, {6, 0}, {0, 2}), std::out_of_range);
}

TEST(GridArtTest, DrawsAndReadsBack) {
    ArtElements e;
    // Double dashes and '!' stand for inferred arms, single ones for plain arms. A mark next to
    // one node only belongs to that node: the '!' gives the upper node an arm down, while the
    // empty position below gets no arm up.
    const std::vector<std::string> art = {"a--+==+",  //
                                          "|  !  |",  //
                                          "|     |",  //
                                          "+- .  +"};
    const RulingGrid grid = DrawGrid(art, e);
    EXPECT_TRUE(grid.NodeAt(1, 1).HasInferredArm(Right));
    EXPECT_TRUE(grid.NodeAt(1, 1).HasInferredArm(Down));
    EXPECT_FALSE(grid.NodeAt(0, 1).HasArm(Up));
    EXPECT_TRUE(grid.NodeAt(0, 0).HasArm(Right));
    EXPECT_TRUE(grid.NodeAt(0, 1).IsEmpty());
    // Passing the elements lets the drawing name 'a' again, so the text must come back unchanged,
    // unanswered arms included.
    EXPECT_EQ(GridArt(grid, &e), art);
}

}  // namespace
}  // namespace Core
