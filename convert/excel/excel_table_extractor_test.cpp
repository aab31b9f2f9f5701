/*
 * Builds small tables from hand-placed cells, runs them through the whole extractor and checks the
 * resulting grid: where a slanted text adds a column edge, where it does not, and what the record
 * of a merged cell holds. Cells are given with y upward, while the results have y downward from
 * 100.
 */
#include "convert/excel/excel_table_extractor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "convert/preprocessing/page_transform.h"
#include "engine/analysis/tables/cell_border.h"
#include "engine/analysis/tables/test_text_blocks.h"

namespace Converter::ExcelConverter {
namespace {

using Core::Testing::BoxBlock;

// Each angle adds one text block, inset by 1 from the cell's sides; without angles the cell has no
// text. Every cell gets the same border of width 1 and the same fill.
std::shared_ptr<Core::Cell> Cell(float l, float b, float r, float t,
                                 std::vector<float> angles = {}) {
    Core::BorderParams line{1, 0x000000, 1.0f};
    auto cell = std::make_shared<Core::Cell>(Math::Rectangle(l, t, r, b), Core::ElementRefSet{},
                                             std::make_shared<Core::OneParamBorder>(line),
                                             Core::CellBackground{1, 0xC0C0C0});
    for (float angle : angles)
        cell->textBlocks.push_back(BoxBlock(l + 1, b + 1, r - 1, t - 1, angle));
    return cell;
}

std::shared_ptr<TableObject> Convert(const std::vector<std::shared_ptr<Core::Cell>>& cells) {
    Core::Table table(Math::Point(0, 0));
    for (const auto& cell : cells)
        table.AddChild(cell);
    table.UpdateBounds();
    TableExtractor extractor(std::make_shared<TextExtractor>(nullptr));
    // Points as they are, y downward from 100.
    return extractor.CreateTableObject(
        table, Preprocessing::GetPageTransform(Math::Rectangle(0, 100, 100, 0), 0, 1.0f, 1.0f), 0);
}

TEST(ExcelTableExtractorTest, ALoneSlantedTextCutsItsColumnInTwo) {
    struct Case {
        const char* name;
        std::vector<float> angles;
        size_t columns;
    };
    // The count is of column edges, not columns: 2 for the single uncut column, 3 once it is cut.
    // Two slanted blocks in one cell leave it whole, because only a lone block counts.
    const Case cases[] = {
        {"45 degrees", {45}, 3},     {"30 degrees", {30}, 3}, {"-45 degrees", {-45}, 3},
        {"upright", {0}, 2},         {"90 degrees", {90}, 2}, {"-90 degrees", {-90}, 2},
        {"two blocks", {45, 45}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto table = Convert({Cell(0, 0, 40, 20, c.angles)});
        EXPECT_EQ(table->columnEdges.size(), c.columns);
        const auto& cell = table->cells.at(0).at(0);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->columnSpan, static_cast<int32_t>(c.columns) - 1);
        // The cell runs from 0 to 40, so the cut falls at 20.
        if (c.columns == 3)
            EXPECT_FLOAT_EQ(table->columnEdges[1], 20);
    }
}

TEST(ExcelTableExtractorTest, ACellOverTwoRowsOrAnAlreadyCutColumnIsNotCutAgain) {
    // A slanted cell over both rows of its neighbours.
    const auto tall =
        Convert({Cell(0, 0, 40, 40, {45}), Cell(40, 20, 80, 40), Cell(40, 0, 80, 20)});
    // The edges are 0, 40 and 80. The neighbours put a row edge at 20, so the tall cell is two
    // rows high; a cut would have added a fourth edge.
    EXPECT_EQ(tall->columnEdges.size(), 3u);
    // Two slanted cells in one column: the second finds it cut already.
    const auto twice = Convert({Cell(0, 20, 40, 40, {45}), Cell(0, 0, 40, 20, {30})});
    EXPECT_EQ(twice->columnEdges.size(), 3u);
    ASSERT_EQ(twice->cells.size(), 2u);
    // Both cells span the two halves, whichever of them caused the cut.
    EXPECT_EQ(twice->cells[0][0]->columnSpan, 2);
    EXPECT_EQ(twice->cells[1][0]->columnSpan, 2);
}

TEST(ExcelTableExtractorTest, ACellOverRowsAndColumnsHasItsSpansBordersAndFillAtItsCorner) {
    // Row edges become 70, 80, 90 and 100 and column edges 0, 10, 20, 30 and 40. The first cell,
    // from 0 to 20 upward, lands between 80 and 100, below the row of three cells, and so starts
    // at row 1.
    const auto table = Convert({Cell(0, 0, 30, 20), Cell(30, 10, 40, 20), Cell(30, 0, 40, 10),
                                Cell(0, 20, 10, 30), Cell(10, 20, 20, 30), Cell(20, 20, 40, 30)});
    ASSERT_EQ(table->rowCount, 3);
    ASSERT_EQ(table->columnCount, 4);
    const auto& big = table->cells.at(1).at(0);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->rowSpan, 2);
    EXPECT_EQ(big->columnSpan, 3);
    for (const auto& side : big->borders) {
        EXPECT_TRUE(side.present);
        EXPECT_FLOAT_EQ(side.width, 1.0f);
    }
    EXPECT_TRUE(big->hasFill);
    EXPECT_EQ(big->fillColour, 0xC0C0C0);
    // A merged cell has its record at its upper left corner only; the other places it covers stay
    // null.
    EXPECT_EQ(table->cells[2][0], nullptr);
    EXPECT_EQ(table->cells[1][1], nullptr);
    // The position reads first row, end row, first column, end column: row edges 1 and 3 are 80
    // and 100, column edges 0 and 3 are 0 and 30.
    const Math::Rectangle box = TableExtractor::GetCellRectangle(*table, {1, 3, 0, 3});
    EXPECT_FLOAT_EQ(box.left, 0);
    EXPECT_FLOAT_EQ(box.top, 80);
    EXPECT_FLOAT_EQ(box.right, 30);
    EXPECT_FLOAT_EQ(box.bottom, 100);
    // Four row edges have indexes 0 to 3, so an end row of 4 gives the null rectangle.
    const Math::Rectangle none = TableExtractor::GetCellRectangle(*table, {1, 4, 0, 3});
    EXPECT_TRUE(none.IsEmpty());
}

}  // namespace
}  // namespace Converter::ExcelConverter
