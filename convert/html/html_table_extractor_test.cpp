/*
 * Checks how recognised cells become grid records. The first test goes the whole way from a table
 * of cells through CreateTableObject, the second calls ApplyCellFormat directly on a grid made by
 * hand, to see what a second cell leaves of the first one's format.
 */
#include "convert/html/html_table_extractor.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <vector>

#include "convert/preprocessing/page_transform.h"
#include "engine/analysis/tables/cell_border.h"

namespace Converter::HtmlConverter {
namespace {

// The arguments come as left, bottom, right, top with y upward, while the rectangle takes the top
// before the bottom, hence the changed order.
std::shared_ptr<Core::Cell> Cell(float l, float b, float r, float t,
                                 std::shared_ptr<Core::CellBorder> border,
                                 Core::CellBackground fill) {
    return std::make_shared<Core::Cell>(Math::Rectangle(l, t, r, b), Core::ElementRefSet{},
                                        std::move(border), fill);
}

// Points as they are, y downward from 100.
Math::Matrix Points() {
    return Preprocessing::GetPageTransform(Math::Rectangle(0, 100, 100, 0), 0, 1.0f, 1.0f);
}

TEST(HtmlTableExtractorTest, ACellOverTwoRowsAndThreeColumnsFillsSixRecords) {
    Core::Table table(Math::Point(0, 0));
    const Core::BorderParams line{1, 0x112233, 2.0f};
    // The big cell 30 wide and 20 high, with a column of two small ones to its right and a row
    // of three below it.
    table.AddChild(Cell(0, 0, 30, 20, std::make_shared<Core::OneParamBorder>(line),
                        Core::CellBackground{1, 0xC0C0C0}));
    // Together with the big cell these edges give columns at 0, 10, 20, 30 and 40 and rows at 0,
    // 10, 20 and 30, so four columns by three rows. The cells from y 20 to 30 form row 0, because
    // y is turned over on the page, and the big cell takes rows 1 and 2.
    for (const auto& [l, b, r, t] : {std::array{30.f, 10.f, 40.f, 20.f},
                                     {30.f, 0.f, 40.f, 10.f},
                                     {0.f, 20.f, 10.f, 30.f},
                                     {10.f, 20.f, 20.f, 30.f},
                                     {20.f, 20.f, 40.f, 30.f}}) {
        table.AddChild(Cell(l, b, r, t, std::make_shared<Core::OneParamBorder>(line),
                            Core::CellBackground{0, 0}));
    }
    // Runs after the last AddChild, so that the bounds can take in all six cells.
    table.UpdateBounds();
    // The text extractor takes this by reference, so it is declared first and outlives it.
    WrittenFiles written;
    const auto extractor =
        std::make_shared<TableExtractor>(std::make_shared<TextExtractor>("", written));
    const auto object = extractor->CreateTableObject(table, Points(), 0);
    ASSERT_EQ(object->rowCount, 3);
    ASSERT_EQ(object->columnCount, 4);
    // Rows 1 and 2 (from the top), columns 0 to 2: one record each, sides only on the outside.
    for (int r = 1; r <= 2; ++r) {
        for (int c = 0; c <= 2; ++c) {
            SCOPED_TRACE(testing::Message() << "row " << r << " column " << c);
            const auto& record = object->cells.at(r).at(c);
            ASSERT_NE(record, nullptr);
            // The big cell is repeated as single positions, not spanned, so the spans stay 1.
            EXPECT_EQ(record->rowSpan, 1);
            EXPECT_EQ(record->columnSpan, 1);
            EXPECT_TRUE(record->textObjects.empty());
            // Row 1, column 1 thus has a top side alone, and row 2, column 2 a right and a bottom
            // side.
            EXPECT_EQ(record->borders[0].present, c == 0);
            EXPECT_EQ(record->borders[1].present, r == 1);
            EXPECT_EQ(record->borders[2].present, c == 2);
            EXPECT_EQ(record->borders[3].present, r == 2);
            for (const auto& side : record->borders) {
                if (side.present) {
                    EXPECT_EQ(side.colour, 0x112233);
                    // The transform has scale 1, so the width arrives unchanged.
                    EXPECT_FLOAT_EQ(side.width, 2.0f);
                }
            }
            EXPECT_TRUE(record->hasFill);
            EXPECT_EQ(record->fillColour, 0xC0C0C0);
        }
    }
}

TEST(HtmlTableExtractorTest, ALaterCellOverwritesOnlyTheSidesItSets) {
    TableObject object(Math::Rectangle(0, 0, 20, 10));
    object.rowEdges = {0, 10};
    object.columnEdges = {0, 10, 20};
    object.rowCount = 1;
    object.columnCount = 2;
    // The positions start without records; ApplyCellFormat makes them as it reaches them.
    object.cells.assign(1, std::vector<std::shared_ptr<CellRecord>>(2));
    WrittenFiles written;
    TableExtractor extractor(std::make_shared<TextExtractor>("", written));
    const Core::BorderParams red{1, 0xFF0000, 1.0f};
    const Core::BorderParams blue{1, 0x0000FF, 3.0f};
    const auto first = Cell(0, 0, 10, 10, std::make_shared<Core::OneParamBorder>(red),
                            Core::CellBackground{1, 0x00FF00});
    // The position is rows 0 to 1 and columns 0 to 1, ends exclusive, so the left record alone is
    // made, with four red sides. The identity matrix keeps the widths as they are.
    extractor.ApplyCellFormat(object, *first, {0, 1, 0, 1}, Math::Matrix(), 0);
    // A later cell over both positions: on the left one it sets the left, top and bottom
    // sides and the fill, not the right side, which is inside it.
    const auto later = Cell(0, 0, 20, 10, std::make_shared<Core::OneParamBorder>(blue),
                            Core::CellBackground{0, 0});
    extractor.ApplyCellFormat(object, *later, {0, 1, 0, 2}, Math::Matrix(), 0);
    const auto& left = *object.cells[0][0];
    for (int side : {0, 1, 3}) {
        SCOPED_TRACE(side);
        EXPECT_EQ(left.borders[side].colour, 0x0000FF);
        EXPECT_FLOAT_EQ(left.borders[side].width, 3.0f);
    }
    // The first cell's red side survives between the two positions, since the later cell has no
    // side there to set.
    EXPECT_TRUE(left.borders[2].present);
    EXPECT_EQ(left.borders[2].colour, 0xFF0000);
    EXPECT_FLOAT_EQ(left.borders[2].width, 1.0f);
    // The fill, unlike the sides, is replaced at every covered position, even by a cell that has
    // none.
    EXPECT_FALSE(left.hasFill);
    const auto& right = *object.cells[0][1];
    // This record was made by the later cell, so no earlier side can show here.
    EXPECT_FALSE(right.borders[0].present) << "inside the later cell";
    for (int side : {1, 2, 3})
        EXPECT_EQ(right.borders[side].colour, 0x0000FF);
}

}  // namespace
}  // namespace Converter::HtmlConverter
