/*
 * Tests the region functions on grids drawn as text. DrawGrid turns a picture into a grid and
 * GridArt turns a grid back into a picture, so results can be compared by shape. Node positions
 * lie at each third character and each second line, 10 units apart, and the last line is row 0 at
 * y 0. A dot or a blank is a position without a node, while = and ! are the strokes of inferred
 * arms. Splitting comes first, then copying, closing and trimming, with malformed grids at the
 * end.
 */
#include "engine/analysis/tables/grid_regions.h"

#include <gtest/gtest.h>

#include "engine/analysis/tables/grid_art.h"
#include "engine/analysis/tables/small_stack.h"

namespace Core {
namespace {

using Testing::ArtElements;
using Testing::DrawGrid;
using Testing::GridArt;
using Art = std::vector<std::string>;

// The elements are local, so callers draw the result without them. DepthFirstOrder needs the
// letters back and keeps its own.
std::vector<RulingGrid> Regions(const Art& art) {
    ArtElements e;
    std::vector<RulingGrid> regions;
    SplitGridRegions(DrawGrid(art, e), regions);
    return regions;
}

// In the side by side case the only row tried has four arms down, so there is no row cut; column 1
// has no arm to the right in either row, which cuts after x 10. With a shared top border the top
// row still runs on there, and the grid stays whole.
TEST(SplitGridRegionsTest, Cases) {
    const Art box = {"+--+",  //
                     "|  |",  //
                     "+--+"};
    // With a line below both boxes, the cut at row 1 has to come before the one between the boxes.
    // The long line has no node under the gap, so over all three rows one flag stays set and no
    // column cut exists. The stray line above a table has no arm down and is cut off at the first
    // row.
    const struct {
        const char* name;
        Art art;
        // An empty list means no region. The single horizontal line gets as far as AddRegion and
        // is dropped for its one row; the vertical one is turned away by SplitGridRegions for its
        // one column.
        std::vector<Art> regions;
        // One list per expected region, because two equal boxes give equal pictures and only the
        // coordinates tell left from right.
        std::vector<std::vector<float>> xs;
    } cases[] = {
        {"side by side: split after the left one's last column",
         {"+--+  +--+",  //
          "|  |  |  |",  //
          "+--+  +--+"},
         {box, box},
         {{0, 10}, {20, 30}}},
        {"stacked: split at the upper one's bottom row",
         {"+--+",  //
          "|  |",  //
          "+--+",  //
          "",      //
          "+--+",  //
          "|  |",  //
          "+--+"},
         {box, box},
         {{0, 10}, {0, 10}}},
        {"a shared top border keeps one region",
         {"+--+--+--+",  //
          "|  |  |  |",  //
          "+--+  +--+"},
         {{"+--+--+--+",  //
           "|  |  |  |",  //
           "+--+  +--+"}},
         {{0, 10, 20, 30}}},
        {"a line below both is cut off and dropped",
         {"+--+  +--+",  //
          "|  |  |  |",  //
          "+--+  +--+",  //
          "",            //
          "+--------+"},
         {box, box},
         {{0, 10}, {20, 30}}},
        {"a stray line above a table",
         {"+--------+",  //
          "",            //
          "+--+--+--+",  //
          "|  |  |  |",  //
          "+--+--+--+"},
         {{"+--+--+--+",  //
           "|  |  |  |",  //
           "+--+--+--+"}},
         {{0, 10, 20, 30}}},
        {"an empty inner column is removed without a split",
         {"+--+--.--+--+",  //
          "|  |     |  |",  //
          "+--+--.--+--+"},
         {{"+--+--+--+",  //
           "|  |  |  |",  //
           "+--+--+--+"}},
         {{0, 10, 30, 40}}},
        {"a single horizontal line", {"+--+--+"}, {}, {}},
        {"a single vertical line", {"+", "|", "+", "|", "+"}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<RulingGrid> regions = Regions(c.art);
        // Has to stop the test on a mismatch, since the loop indexes the expected lists by the
        // number of regions found.
        ASSERT_EQ(regions.size(), c.regions.size());
        for (std::size_t i = 0; i < regions.size(); ++i) {
            EXPECT_EQ(GridArt(regions[i]), c.regions[i]);
            // For the empty inner column this is the check that counts: both rows run on across x
            // 20, so nothing is cut, and the result is {0, 10, 30, 40}.
            EXPECT_EQ(regions[i].xs, c.xs[i]);
        }
    }
}

// Two equal boxes one above the other have the same xs, so only the ys show which came first. The
// cut is at row 2, which puts rows 3 and 2 in the first region; its ys still ascend.
TEST(SplitGridRegionsTest, StackedRegionsKeepTheirRows) {
    const std::vector<RulingGrid> regions = Regions({"+--+",  //
                                                     "|  |",  //
                                                     "+--+",  //
                                                     "",      //
                                                     "+--+",  //
                                                     "|  |",  //
                                                     "+--+"});
    ASSERT_EQ(regions.size(), 2u);
    EXPECT_EQ(regions[0].ys, (std::vector<float>{20, 30})) << "the upper one first";
    EXPECT_EQ(regions[1].ys, (std::vector<float>{0, 10}));
}

TEST(SplitGridRegionsTest, DepthFirstOrder) {
    // Upper row of two tables side by side, a lower table: upper left, upper right, lower.
    ArtElements e;
    // The row cut leaves the lower table on the stack while the upper part is cut by columns. The
    // letters make the order visible, since a swap of the two upper boxes would not change the
    // shapes.
    std::vector<RulingGrid> regions;
    SplitGridRegions(DrawGrid({"a--a  b--b",  //
                               "|  |  |  |",  //
                               "a--a  b--b",  //
                               "",            //
                               "c--c--c--c",  //
                               "|        |",  //
                               "c--------c"},
                              e),
                     regions);
    ASSERT_EQ(regions.size(), 3u);
    EXPECT_EQ(GridArt(regions[0], &e)[0], "a--a");
    EXPECT_EQ(GridArt(regions[1], &e)[0], "b--b");
    EXPECT_EQ(GridArt(regions[2], &e)[0], "c--c--c--c");
}

TEST(SplitGridRegionsTest, ManyThinPartsOnASmallStack) {
    // 100,000 parallel lines: every row splits off and is dropped.
    RulingGrid grid;
    // The nodes are joined only from left to right. With no arm down, the top row of each
    // remainder is a cut at once, so the work list holds at most two entries.
    grid.xs = {0.0f, 10.0f};
    GridNode left;
    left.SetArm(Right);
    GridNode right;
    right.SetArm(Left);
    for (int r = 0; r < 100'000; ++r) {
        grid.ys.push_back(static_cast<float>(r));
        grid.nodes.push_back({left, right});
    }
    std::vector<RulingGrid> regions;
    // Spread over 100,000 nested calls, 256 KiB would leave less than 3 bytes for each, so a Split
    // that recursed once per row could not pass.
    Testing::RunOnSmallStack(256 * 1024, [&] { SplitGridRegions(grid, regions); });
    EXPECT_TRUE(regions.empty());
}

TEST(GridRegionsTest, ExtractSubGridCopiesAndTrims) {
    ArtElements e;
    const RulingGrid grid = DrawGrid({"+--+--+--+",  //
                                      "|  !  |  |",  //
                                      "+==a--+--+",  //
                                      "|  |  |  |",  //
                                      "+--+--+--+"},
                                     e);
    RulingGrid out;
    // Rows 2 to 1 and columns 1 to 2 are copied, so the node drawn as a moves from row 1, column 1
    // to 0, 0. Its inferred arm still points to column 0, which is not part of the copy.
    ExtractSubGrid(out, grid, {2, 1}, {1, 2});
    EXPECT_EQ(out.xs, (std::vector<float>{10, 20}));
    EXPECT_EQ(out.ys, (std::vector<float>{10, 20}));
    EXPECT_EQ(GridArt(out, &e), (Art{"+--+",  //
                                     "!  |",  //
                                     "a--+"}));
    EXPECT_TRUE(out.NodeAt(0, 0).HasInferredArm(Left)) << "nodes are copied whole";
    // Empty rows and columns of the range go.
    const RulingGrid sparse = DrawGrid({".  .  .",  //
                                        "",         //
                                        ".  +--+",  //
                                        "   |  |",  //
                                        ".  +--+"},
                                       e);
    // The range is the whole grid, whose top row and left column have no node. Since out still
    // holds the first result, this also shows that old content is cleared.
    ExtractSubGrid(out, sparse, {2, 0}, {0, 2});
    EXPECT_EQ(out.xs, (std::vector<float>{10, 20}));
    EXPECT_EQ(out.ys, (std::vector<float>{0, 10}));
}

TEST(GridRegionsTest, CopyGridFrameKeepsTheRingOnly) {
    ArtElements e;
    const RulingGrid grid = DrawGrid({"a--a--a--a",  //
                                      "|  |  |  |",  //
                                      "a--a--x--a",  //
                                      "|  |  |  |",  //
                                      "a--a--a--a",  //
                                      "|  |  |  |",  //
                                      "a--a--a--a"},
                                     e);
    RulingGrid frame;
    // A 3 by 3 square with x in the middle, so 9 - 1 = 8 nodes are copied.
    CopyGridFrame(frame, grid, {3, 1}, {1, 3});
    EXPECT_EQ(frame.xs, (std::vector<float>{10, 20, 30}));
    EXPECT_EQ(frame.ys, (std::vector<float>{10, 20, 30}));
    int copied = 0;
    for (const auto& row : frame.nodes) {
        for (const GridNode& node : row) {
            copied += node.IsEmpty() ? 0 : 1;
        }
    }
    EXPECT_EQ(copied, 8);
    EXPECT_TRUE(frame.NodeAt(1, 1).IsEmpty());
    // This arm leads to column 0 of the source, outside the frame.
    EXPECT_TRUE(frame.NodeAt(1, 0).HasArm(Left)) << "ring nodes keep their arms";
    // Nothing is trimmed: an all-empty range keeps its coordinates.
    const RulingGrid blank = DrawGrid({".  .", "", ".  ."}, e);
    // ExtractSubGrid would leave no rows of this range.
    CopyGridFrame(frame, blank, {1, 0}, {0, 1});
    EXPECT_EQ(frame.RowCount(), 2);
    EXPECT_EQ(frame.ColumnCount(), 2);
}

TEST(GridRegionsTest, CloseGridFrameThenClosedExactlyWhenInnerNodesHaveTwoArms) {
    // The centres are a node with two arms, one with a single arm, an empty position and a node
    // without arms. IsClosedGrid passes over empty positions, so the third case is closed and the
    // fourth is not.
    const struct {
        Art art;
        bool closed;
    } cases[] = {
        {{"a  .  a",  //
          "",         //
          "a  +--a",  //
          "   |",     //
          "a--+  a"},
         true},
        {{"a  .  a",  //
          "",         //
          "a  +  a",  //
          "   |",     //
          "a--+  a"},
         false},
        {{"a  a  a",  //
          "",         //
          "a  .  a",  //
          "",         //
          "a  a  a"},
         true},
        {{"a  a  a",  //
          "",         //
          "a  a  a",  //
          "",         //
          "a  a  a"},
         false},
    };
    for (const auto& c : cases) {
        ArtElements e;
        RulingGrid grid = DrawGrid(c.art, e);
        CloseGridFrame(grid);
        // The label is the middle row of the drawing, which differs in each case.
        EXPECT_EQ(IsClosedGrid(grid), c.closed) << c.art[2];
        // The border rule holds even where the grid is not closed. The empty top middle position
        // of the first two cases stays empty and is therefore left out.
        for (int r = 0; r < 3; ++r) {
            for (int col = 0; col < 3; ++col) {
                const bool border = r != 1 || col != 1;
                const GridNode& node = grid.NodeAt(r, col);
                if (border && !node.IsEmpty()) {
                    EXPECT_GE(node.ArmCount(), 2) << r << "," << col;
                }
            }
        }
    }
}

TEST(GridRegionsTest, CloseGridFrameInfersOnlyMissingArms) {
    ArtElements e;
    RulingGrid grid = DrawGrid({"+--+  .",  //
                                "|  |",     //
                                "+--+--+"},
                               e);
    CloseGridFrame(grid);
    // The empty top right corner becomes a node with arms left and down. The node to its left
    // gains an arm right and the one below it an arm up, so the new strokes appear as == and !
    // beside the drawn ones.
    EXPECT_EQ(GridArt(grid), (Art{"+--+==+",  //
                                  "|  |  !",  //
                                  "+--+--+"}));
    EXPECT_TRUE(grid.NodeAt(0, 0).inferredArms.none()) << "drawn arms stay drawn";
}

TEST(GridRegionsTest, TrimsAndBadInput) {
    ArtElements e;
    RulingGrid grid = DrawGrid({".  .  .",  //
                                "",         //
                                ".  +--+",  //
                                "   |",     //
                                ".  +  ."},
                               e);
    // Column 0 has no node in any of the three rows, and neither has the top row. The empty
    // position at the lower right stays, because its row and its column each hold another node.
    RemoveEmptyColumns(grid);
    EXPECT_EQ(grid.xs, (std::vector<float>{10, 20}));
    RemoveEmptyRows(grid);
    EXPECT_EQ(grid.ys, (std::vector<float>{0, 10}));
    EXPECT_EQ(GridArt(grid), (Art{"+--+", "|", "+  ."}));

    RulingGrid out;
    const RulingGrid three = DrawGrid({"+--+--+", "|  |  |", "+--+--+"}, e);
    // The grid has only rows 0 and 1, so row 2 is outside; the next call fails on column -1.
    EXPECT_THROW(ExtractSubGrid(out, three, {2, 0}, {0, 2}), std::out_of_range);
    EXPECT_THROW(CopyGridFrame(out, three, {1, -1}, {0, 1}), std::out_of_range);
    // The corners of these three calls lie in the grid and are merely the wrong way round, which
    // gives an empty result in place of a throw.
    EXPECT_EQ(ExtractSubGrid(out, three, {0, 1}, {1, 0}).RowCount(), 0) << "reversed corners";
    EXPECT_EQ(CopyGridFrame(out, three, {1, 2}, {0, 1}).RowCount(), 0) << "reversed columns";
    EXPECT_EQ(CopyGridFrame(out, three, {0, 1}, {1, 2}).RowCount(), 0) << "reversed rows";
    EXPECT_EQ(CopyGridFrame(out, three, {1, 1}, {0, 2}).ColumnCount(), 2);

    RulingGrid none;
    std::vector<RulingGrid> regions;
    // The functions that work on a whole grid accept one without rows.
    SplitGridRegions(none, regions);
    RemoveEmptyColumns(none);
    RemoveEmptyRows(none);
    CloseGridFrame(none);
    EXPECT_TRUE(IsClosedGrid(none));
    EXPECT_TRUE(regions.empty());

    RulingGrid mismatched = three;
    // Column 0 has to be empty, because RemoveEmptyColumns looks at the size of xs only when there
    // is a column to remove. The two pops then leave one x for three columns.
    mismatched.nodes[0][0].Clear();
    mismatched.nodes[1][0].Clear();
    mismatched.xs.pop_back();
    mismatched.xs.pop_back();
    EXPECT_THROW(RemoveEmptyColumns(mismatched), std::out_of_range);
    RulingGrid shortRow = three;
    // The top row keeps two nodes while the grid still counts three columns, so reading the third
    // one throws.
    shortRow.nodes[1].pop_back();
    EXPECT_THROW(IsClosedGrid(shortRow), std::out_of_range);
}

}  // namespace
}  // namespace Core
