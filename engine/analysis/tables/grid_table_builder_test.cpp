/*
 * Draws ruling grids as character pictures, runs GridTableBuilder on them and compares the table
 * tree, the grids set aside and the arms written back into the grid. The picture tests go through
 * Build and so through the whole of BuildTable, while others call the extension and separator
 * methods directly to see one step alone. Positions are row then column with row 0 at the bottom,
 * so a region runs from its top left corner to its bottom right one, such as {2, 0} to {0, 2}.
 */
#include "engine/analysis/tables/grid_table_builder.h"

#include <gtest/gtest.h>

#include "engine/analysis/tables/grid_art.h"
#include "engine/analysis/tables/small_stack.h"

namespace Core {
namespace {

using Testing::ArtElements;
using Testing::ArtRulings;
using Testing::DescribeTree;
using Testing::DrawGrid;
using Testing::GridArt;
using Art = std::vector<std::string>;

struct Built {
    TableList tables;
    std::vector<RulingGrid> setAside;
    // The builder works on this grid by reference and marks inferred lines in its nodes, so it is
    // returned for tests that look at the arms afterwards.
    RulingGrid grid;
};

Built Build(const Art& art) {
    ArtElements e;
    VectorImage* black = e.Make('k', GraphicsParameters(), VectorImage::Stroke);
    Built out;
    out.grid = DrawGrid(art, e);
    const RulingLines lines = ArtRulings(out.grid, black);
    GridTableBuilder(out.grid, out.tables, out.setAside, FilledAreaQueue(), lines).BuildTable();
    return out;
}

TEST(GridTableBuilderTest, Pictures) {
    // In the expected strings T is a table, R a row, C a column and c a cell, with nested tables
    // in square brackets. The two pictures with a dangling middle line differ in one vertical:
    // with it the middle node has a Left and an Up arm and the row is cut there; without it the
    // node has one arm and the grid stays a table of one cell.
    const struct {
        const char* name;
        Art art;
        std::vector<std::string> tables;
        std::size_t setAside;
    } cases[] = {
        {"a single box is set aside", {"+--+", "|  |", "+--+"}, {}, 1},
        {"two full inner verticals: three columns",
         {"+--+--+--+",  //
          "|  |  |  |",  //
          "+--+--+--+"},
         {"T(C(c) C(c) C(c))"},
         0},
        {"fully ruled 3 x 3: rows of columns, top and left first",
         {"+--+--+",  //
          "|  |  |",  //
          "+--+--+",  //
          "|  |  |",  //
          "+--+--+"},
         {"T(R(C(c) C(c)) R(C(c) C(c)))"},
         0},
        {"a cut, then verticals only: the lower part is wrapped in a row",
         {"+-----+",  //
          "|     |",  //
          "+--+--+",  //
          "|  |  |",  //
          "+--+--+"},
         {"T(R(c) R(C(c) C(c)))"},
         0},
        {"a line stopping short at an L-corner is extended",
         {"+--+--+",  //
          "|  |  |",  //
          "+--+  +",  //
          "|     |",  //
          "+-----+"},
         // The cell below keeps the drawn stretch of its top apart from the inferred one.
         {"T(R(C(c) C(c)) R(R(C(c) C(c))))"},
         0},
        {"a line ending in the open is never extended",
         {"+--+--+",  //
          "|     |",  //
          "+--+  +",  //
          "|     |",  //
          "+-----+"},
         {"T(c)"},
         0},
        {"a frame round an unconnected grid",
         {"+--------------+",  //
          "|              |",  //
          "|  +--+--+--+  |",  //
          "|  |  |  |  |  |",  //
          "|  +--+--+--+  |",  //
          "|              |",  //
          "+--------------+"},
         {"T(C(c) C(c) C(c))"},
         1},
        {"an unconnected grid inside a cell is its nested table",
         {"+-----------+--+",  //
          "|           |  |",  //
          "|  +--+--+  |  |",  //
          "|  |  |  |  |  |",  //
          "|  +--+--+  |  |",  //
          "|           |  |",  //
          "+-----------+--+"},
         {"T(C(c[T(C(c) C(c))]) C(c))"},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Built built = Build(c.art);
        std::vector<std::string> tables;
        for (const auto& table : built.tables) {
            tables.push_back(DescribeTree(*table));
        }
        EXPECT_EQ(tables, c.tables);
        EXPECT_EQ(built.setAside.size(), c.setAside);
    }
}

TEST(GridTableBuilderTest, ExtensionIsInferredAtBothEnds) {
    const Built built = Build({"+--+--+",  //
                               "|  |  |",  //
                               "+--+  +",  //
                               "|     |",  //
                               "+-----+"});
    // The extension runs from node (1, 1) to the right border, and each end gets the arm that
    // points at the other. The Left arm of (1, 1) was drawn and must not turn inferred.
    EXPECT_TRUE(built.grid.NodeAt(1, 1).HasInferredArm(Right));
    EXPECT_TRUE(built.grid.NodeAt(1, 2).HasInferredArm(Left));
    EXPECT_FALSE(built.grid.NodeAt(1, 1).HasInferredArm(Left));
    ASSERT_EQ(built.tables.size(), 1u);
    const Table& table = *built.tables[0];
    // Rectangles are given as left, top, right, bottom. Nodes lie 10 apart, so three by three
    // nodes span 0 to 20, and the first cell lies between rows 2 and 1.
    EXPECT_EQ(table.GetPosition(), Math::Rectangle(0, 20, 20, 0));
    std::vector<Cell*> cells;
    const_cast<Table&>(table).CollectCells(cells);
    EXPECT_EQ(cells[0]->rect, Math::Rectangle(0, 20, 10, 10)) << "top and left first";
}

TEST(GridTableBuilderTest, FrameGridIsItsOutline) {
    const Built built = Build({"+--------+",  //
                               "|        |",  //
                               "|  +--+--+",  //
                               "|  |  |  |",  //
                               "+--+--+--+"});
    // The inner box touches the frame, so this is a table; a strip grid is set aside whole.
    EXPECT_EQ(built.tables.size(), 1u);
    const Built strip = Build({"+--+--+--+", "|        |", "+--+--+--+"});
    ASSERT_EQ(strip.setAside.size(), 1u);
    // ColumnCount counts vertical grid lines, not the gaps between them: four plus signs in a row
    // give 4.
    EXPECT_EQ(strip.setAside[0].ColumnCount(), 4);
}

TEST(GridTableBuilderTest, ExtensionOntoACrossingLine) {
    for (bool inferred : {true, false}) {
        SCOPED_TRACE(inferred);
        ArtElements e;
        const char v = inferred ? '!' : '|';
        RulingGrid grid = DrawGrid({"+--+--+--+",                       //
                                    std::string("|  |  ") + v + "  |",  //
                                    "+--+  .  +",                       //
                                    std::string("|     ") + v + "  |",  //
                                    "+-----+--+"},
                                   e);
        TableList tables;
        std::vector<RulingGrid> setAside;
        const RulingLines lines;
        GridTableBuilder builder(grid, tables, setAside, FilledAreaQueue(), lines);
        // The extension meets the vertical at column 2 before the border at column 3. The node
        // there must end up with both vertical arms, inferred when the vertical is ('!') and drawn
        // otherwise ('|'), while the new horizontal arms are inferred in both runs.
        builder.ExtendLine({1, 1}, Right, {2, 0}, {0, 3});
        const GridNode& crossing = grid.NodeAt(1, 2);
        EXPECT_TRUE(crossing.HasArm(Up));
        EXPECT_TRUE(crossing.HasArm(Down));
        EXPECT_EQ(crossing.HasInferredArm(Up), inferred);
        EXPECT_EQ(crossing.HasInferredArm(Down), inferred);
        EXPECT_TRUE(crossing.HasInferredArm(Left));
        EXPECT_TRUE(grid.NodeAt(1, 1).HasInferredArm(Right));
    }
}

TEST(GridTableBuilderTest, JunctionMissingAnArmIsExtendedAfterCorners) {
    ArtElements e;
    // The junction's vertical runs border to border, so nothing here is a corner.
    RulingGrid grid = DrawGrid({"+--+--+",  //
                                "|  |  |",  //
                                "+--+  +",  //
                                "|  |  |",  //
                                "+--+--+"},
                               e);
    TableList tables;
    std::vector<RulingGrid> setAside;
    const RulingLines lines;
    GridTableBuilder builder(grid, tables, setAside, FilledAreaQueue(), lines);
    // Node (1, 1) has Left, Up and Down arms, so the corner pass must refuse it. This is checked
    // before CompleteOneLine, which changes the grid.
    EXPECT_FALSE(builder.TryExtendAt({1, 1}, Left, {2, 0}, {0, 2}, true));
    EXPECT_TRUE(builder.CompleteOneLine({1, 1}, {1, 1}, {2, 0}, {0, 2}));
    EXPECT_TRUE(grid.NodeAt(1, 1).HasInferredArm(Right));
    EXPECT_TRUE(grid.NodeAt(1, 2).HasInferredArm(Left));
    EXPECT_FALSE(builder.CompleteOneLine({1, 1}, {1, 1}, {2, 0}, {0, 2})) << "nothing left";
}

TEST(GridTableBuilderTest, BadInput) {
    TableList tables;
    std::vector<RulingGrid> setAside;
    RulingGrid empty;
    const RulingLines lines;
    GridTableBuilder(empty, tables, setAside, FilledAreaQueue(), lines).BuildTable();
    EXPECT_TRUE(tables.empty());
    EXPECT_TRUE(setAside.empty());
    ArtElements e;
    RulingGrid grid = DrawGrid({"+--+", "|  |", "+--+"}, e);
    GridTableBuilder builder(grid, tables, setAside, FilledAreaQueue(), lines);
    // The box has two rows and two columns of nodes, so valid indices are 0 and 1. Each call
    // passes an index beyond that and must throw.
    EXPECT_THROW(builder.FindRowSeparator({3, 0}, {0, 1}), std::out_of_range);
    EXPECT_THROW(builder.FindColumnSeparator({1, 1}, {0, 4}), std::out_of_range);
    EXPECT_THROW(builder.ExtendLine({1, 4}, Left, {1, 0}, {0, 5}), std::out_of_range);
}

// Rows whose lines all stop one column short, at corners joined in pairs by the middle
// vertical: every cut needs an extension first.
RulingGrid Staircase(int rows) {
    RulingGrid grid;
    grid.xs = {0, 10, 20};
    for (int r = 0; r <= rows; ++r) {
        grid.ys.push_back(static_cast<float>(r));
    }
    grid.nodes.assign(static_cast<std::size_t>(rows) + 1, std::vector<GridNode>(3));
    // Sets arms on one node and leaves its neighbour alone, so each line has to be entered from
    // both ends, such as Right at (r, 0) with Left at (r, 1).
    auto set = [&](int r, int c, std::initializer_list<Direction> arms) {
        for (Direction d : arms) {
            grid.NodeAt(r, c).SetArm(d);
        }
    };
    set(0, 0, {Right, Up});
    set(0, 1, {Left, Right});
    set(0, 2, {Left, Up});
    // Odd rows turn up and even rows down at column 1, which joins rows 1 and 2, 3 and 4, and so
    // on. The row count has to be even: with 1500, row 1499 points up and meets the Down arm of
    // the top row.
    for (int r = 1; r < rows; ++r) {
        set(r, 0, {Right, Up, Down});
        set(r, 1, {Left, r % 2 == 1 ? Up : Down});
        set(r, 2, {Up, Down});
    }
    set(rows, 0, {Right, Down});
    set(rows, 1, {Left, Right, Down});
    set(rows, 2, {Left, Down});
    return grid;
}

TEST(GridTableBuilderTest, ManyExtendedRowsOnASmallStack) {
    RulingGrid grid = Staircase(1500);
    TableList tables;
    std::vector<RulingGrid> setAside;
    const RulingLines lines;
    // Building, collecting and clearing all run inside the lambda, so deep recursion in the
    // builder, the tree walk or the tree's destruction would have to fit into the 1 MiB stack too.
    Testing::RunOnSmallStack(1024 * 1024, [&] {
        GridTableBuilder(grid, tables, setAside, FilledAreaQueue(), lines).BuildTable();
        ASSERT_EQ(tables.size(), 1u);
        std::vector<Cell*> cells;
        tables[0]->CollectCells(cells);
        // One cell for each of the 1500 bands is the lower bound; bands with a middle vertical can
        // add more.
        EXPECT_GE(cells.size(), 1500u);
        tables.clear();
    });
    for (int r = 1; r < 1500; ++r) {
        ASSERT_TRUE(grid.NodeAt(r, 1).HasInferredArm(Right)) << r;
    }
}

}  // namespace
}  // namespace Core
