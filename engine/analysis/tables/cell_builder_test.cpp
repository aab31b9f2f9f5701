/*
 * Checks cell building on small grids drawn as text, with rulings added by hand. The grid fixes
 * the rows, columns and elements, while the RulingLines alone decide the borders, so a drawn grid
 * can still give a cell without any border. DescribeTree shows the nesting of rows, columns and
 * cells, and ExpectSide checks single sides. The later tests call the background, grid index and
 * covering helpers directly with plain numbers.
 */
#include "engine/analysis/tables/cell_builder.h"

#include <gtest/gtest.h>

#include "engine/analysis/tables/grid_art.h"

namespace Core {
namespace {

using Testing::ArtElements;
using Testing::DescribeTree;
using Testing::DrawGrid;

constexpr int32_t kRed = 0xFF0000;
constexpr int32_t kGreen = 0x00FF00;
constexpr int32_t kBlue = 0x0000FF;
constexpr int32_t kBlack = 0;

// Present and one unit wide, so in these tests drawn lines differ in colour alone.
BorderParams Line(int32_t colour) {
    return {1, colour, 1.0f};
}

// The line stands at x and runs from the lower to the higher y.
void Vertical(RulingLines& lines, int32_t colour, float x, float from, float to) {
    lines.vertical.insert(Border(Line(colour), 1, x, from, to));
}
void Horizontal(RulingLines& lines, int32_t colour, float y, float from, float to) {
    lines.horizontal.insert(Border(Line(colour), 1, y, from, to));
}

// An empty row that just receives what is built; its rectangle plays no part in the checks.
std::shared_ptr<Item> Parent() {
    return std::make_shared<Row>(Math::Rectangle(0, 0, 0, 0));
}

// The colour is compared only for a drawn side, as an absent one has none that counts. The width
// is not checked.
void ExpectSide(const CellBorder& border, int32_t side, const BorderParams& params) {
    EXPECT_EQ(border.HasBorder(side), params.present) << "side " << side;
    if (params.present != 0) {
        EXPECT_EQ(border.GetColor(side), params.color) << "side " << side;
    }
}

TEST(BuildCellTest, UnruledRegionIsOneCellWithAbsentBorder) {
    ArtElements e;
    const RulingGrid grid = DrawGrid({"a--a", "|  |", "a--a"}, e);
    auto parent = Parent();
    // Positions are row, then column, with rows counted from the bottom: {1, 0} is the top-left
    // corner at y = 10 and {0, 1} the bottom-right one at x = 10.
    const auto cell = BuildCell(grid, {1, 0}, {0, 1}, RulingLines(), FilledAreaQueue(), parent);
    ASSERT_EQ(DescribeTree(*parent), "R(c)");
    // Four absent sides are equal, so they share one set of params as four like drawn sides would.
    EXPECT_NE(dynamic_cast<OneParamBorder*>(cell->GetBorder().get()), nullptr);
    EXPECT_EQ(cell->GetBorder()->HasBorder(0), 0);
    EXPECT_EQ(cell->rect, Math::Rectangle(0, 10, 10, 0));
    EXPECT_EQ(cell->elements, ElementRefSet{e['a']});
}

TEST(BuildCellTest, RedLeftSideGivesEachSideBorder) {
    ArtElements e;
    const RulingGrid grid = DrawGrid({"+--+", "|  |", "+--+"}, e);
    RulingLines lines;
    // The red line differs from the three black ones, which is enough to need params for each
    // side.
    Vertical(lines, kRed, 0, 0, 10);
    Vertical(lines, kBlack, 10, 0, 10);
    Horizontal(lines, kBlack, 0, 0, 10);
    Horizontal(lines, kBlack, 10, 0, 10);
    auto parent = Parent();
    const auto cell = BuildCell(grid, {1, 0}, {0, 1}, lines, FilledAreaQueue(), parent);
    ASSERT_NE(dynamic_cast<EachSideParamsBorder*>(cell->GetBorder().get()), nullptr);
    ExpectSide(*cell->GetBorder(), kSideLeft, Line(kRed));
    ExpectSide(*cell->GetBorder(), kSideTop, Line(kBlack));

    RulingLines same;
    for (float at : {0.0f, 10.0f}) {
        Vertical(same, kBlack, at, 0, 10);
        Horizontal(same, kBlack, at, 0, 10);
    }
    const auto plain = BuildCell(grid, {1, 0}, {0, 1}, same, FilledAreaQueue(), parent);
    ASSERT_NE(dynamic_cast<OneParamBorder*>(plain->GetBorder().get()), nullptr);
    // Side 7 does not exist, but a border with one set of params answers it like any other. An
    // EachSideParamsBorder would report no line there.
    ExpectSide(*plain->GetBorder(), 7, Line(kBlack));
}

TEST(BuildCellTest, ThreeColouredStretchesMakeARowOfThreeColumns) {
    ArtElements e;
    const RulingGrid grid = DrawGrid({"+--+--+--+", "|        |", "+--+--+--+"}, e);
    RulingLines lines;
    const int32_t colours[] = {kRed, kGreen, kBlue};
    for (int i = 0; i < 3; ++i) {
        const float x = 10.0f * static_cast<float>(i);
        // Top and bottom change colour at x = 10 and 20, while left and right are one stretch
        // each. The cuts are therefore 0, 10, 20, 30 across and 10, 0 down, which makes a row of
        // three columns.
        Horizontal(lines, colours[i], 10, x, x + 10);
        Horizontal(lines, colours[i], 0, x, x + 10);
    }
    Vertical(lines, kBlack, 0, 0, 10);
    Vertical(lines, kBlack, 30, 0, 10);
    auto parent = Parent();
    const auto first = BuildCell(grid, {1, 0}, {0, 3}, lines, FilledAreaQueue(), parent);
    ASSERT_EQ(DescribeTree(*parent), "R(R(C(c) C(c) C(c)))");
    std::vector<Cell*> cells;
    parent->CollectCells(cells);
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(first.get(), cells[0]);
    const BorderParams none{};
    // Sides are in the order left, top, right, bottom. The black lines reach only the outer cells,
    // and the sides between neighbours stay absent.
    const BorderParams expected[3][4] = {
        {Line(kBlack), Line(kRed), none, Line(kRed)},
        {none, Line(kGreen), none, Line(kGreen)},
        {none, Line(kBlue), Line(kBlack), Line(kBlue)},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        for (int side = 0; side < 4; ++side) {
            ExpectSide(*cells[i]->GetBorder(), side, expected[i][side]);
        }
        EXPECT_EQ(cells[i]->rect, Math::Rectangle(10.0f * i, 10, 10.0f * i + 10, 0));
    }
}

TEST(BuildCellTest, LeftSideDrawnHalfWayMakesAColumnOfTwoRows) {
    ArtElements e;
    const RulingGrid grid = DrawGrid({"+--+", "|  |", "+  +", "|  |", "+--+"}, e);
    RulingLines lines;
    // The left line covers 0..10 of the height and the right one all of 0..20, so the cuts are 20,
    // 10, 0 down and 0, 10 across. Three against two makes a column of rows.
    Vertical(lines, kBlack, 0, 0, 10);
    Vertical(lines, kBlack, 10, 0, 20);
    Horizontal(lines, kBlack, 0, 0, 10);
    Horizontal(lines, kBlack, 20, 0, 10);
    auto parent = Parent();
    BuildCell(grid, {2, 0}, {0, 1}, lines, FilledAreaQueue(), parent);
    ASSERT_EQ(DescribeTree(*parent), "R(C(R(c) R(c)))");
    std::vector<Cell*> cells;
    parent->CollectCells(cells);
    // The upper cell comes first. Its left side, 10..20, is not covered by the line at 0..10,
    // while the lower cell's is.
    ExpectSide(*cells[0]->GetBorder(), kSideLeft, {});
    ExpectSide(*cells[0]->GetBorder(), kSideTop, Line(kBlack));
    ExpectSide(*cells[1]->GetBorder(), kSideLeft, Line(kBlack));
    ExpectSide(*cells[1]->GetBorder(), kSideTop, {});
    // The cut at 10 falls on a grid line, so the upper cell spans exactly 10..20.
    EXPECT_EQ(cells[0]->rect, Math::Rectangle(0, 20, 10, 10));
}

TEST(FindBackgroundTest, FillsWidenedOnTheirLeftAndTop) {
    const Math::Rectangle cell(0, 10, 10, 0);
    // A shift of 0.5 is forgiven at the left and top but not at the right and bottom. In the case
    // of the bar over the page, the blue fill is painted last but lies beside the cell, so the
    // search goes on to the green one and stops before the red page.
    const struct {
        const char* name;
        FilledAreaQueue fills;
        CellBackground expected;
    } cases[] = {
        {"no fill", {}, {}},
        {"0.5 right of the cell's left",
         {FilledArea(Math::Rectangle(0.5f, 10, 10, 0), kRed)},
         {1, kRed}},
        {"0.5 below the cell's top",
         {FilledArea(Math::Rectangle(0, 9.5f, 10, 0), kRed)},
         {1, kRed}},
        {"0.5 left of the cell's right", {FilledArea(Math::Rectangle(0, 10, 9.5f, 0), kRed)}, {}},
        {"0.5 above the cell's bottom", {FilledArea(Math::Rectangle(0, 10, 10, 0.5f), kRed)}, {}},
        {"the last painted that holds the cell: a bar over the page",
         {FilledArea(Math::Rectangle(-5, 15, 15, -5), kRed),
          FilledArea(Math::Rectangle(0, 10, 10, 0), kGreen),
          FilledArea(Math::Rectangle(20, 10, 30, 0), kBlue)},
         {1, kGreen}},
        {"a page painted over the cell's fill hides it",
         {FilledArea(Math::Rectangle(0, 10, 10, 0), kGreen),
          FilledArea(Math::Rectangle(-5, 15, 15, -5), kRed)},
         {1, kRed}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindBackground(cell, c.fills), c.expected);
    }
}

TEST(GridIndexTest, RowAndColumnOfPageCoordinates) {
    RulingGrid grid;
    grid.xs = {0, 10, 20, 30};
    grid.ys = {0, 10, 20, 30};
    const struct {
        float value;
        int row;
        int column;
    } cases[] = {
        {19.5f, 2, 1},                 // 0.5 below row 2; 9.5 right of column 1
        {20.5f, 3, 2}, {25.0f, 3, 2},  // halfway: the row above, the column left
        {-5.0f, 0, 0}, {35.0f, 3, 3}, {30.0f, 3, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RowIndexOf(grid, c.value), c.row) << c.value;
        EXPECT_EQ(ColumnIndexOf(grid, c.value), c.column) << c.value;
    }
    // An empty grid has no index to answer with, so it throws instead of returning 0.
    EXPECT_THROW(RowIndexOf(RulingGrid(), 0), std::out_of_range);
    EXPECT_THROW(ColumnIndexOf(RulingGrid(), 0), std::out_of_range);
}

TEST(FindCoveringParamsTest, FirstPieceThatCovers) {
    // The red and blue pieces meet at 10, and the green one spans both. 12..20 is found in blue
    // before green is reached, 5..15 crosses the joint and fits green alone, and 25..35 runs past
    // the end at 30, so no piece covers it.
    const std::vector<Border> pieces = {Border(Line(kRed), 1, 0, 0, 10),
                                        Border(Line(kBlue), 1, 0, 10, 30),
                                        Border(Line(kGreen), 1, 0, 0, 30)};
    EXPECT_EQ(FindCoveringParams(pieces, 12, 20).color, kBlue);
    EXPECT_EQ(FindCoveringParams(pieces, 5, 15).color, kGreen);
    EXPECT_EQ(FindCoveringParams(pieces, 25, 35).present, 0);
}

}  // namespace
}  // namespace Core
