/*
 * Turns a recognised table into sorted row and column edges, then fills each cell's record with
 * its arranged text, borders, spans and fill. BuildGrid has to run first: the cell positions used
 * by the other two methods are indexes into the edges it stores.
 */
#include "convert/excel/excel_table_extractor.h"

#include <iterator>
#include <set>

#include "engine/analysis/tables/table_items.h"
#include "engine/text/blocks/text_block.h"

namespace Converter::ExcelConverter {

namespace {

// Steps from one value to another in the ordered set; -1 when either is missing.
int32_t Steps(const std::set<float>& values, float from, float to) {
    // The lookup is by exact float value, so a box must carry the very numbers collected as edges.
    // The distance also needs `from` not to lie after `to` in the set.
    const auto first = values.find(from);
    const auto last = values.find(to);
    if (first == values.end() || last == values.end())
        return -1;
    return static_cast<int32_t>(std::distance(first, last));
}

}  // namespace

void TableExtractor::BuildGrid(Core::Table& table, TableObject& object,
                               const Math::Matrix& pageTransform) {
    std::set<float> rows;
    std::set<float> columns;
    // Slanted boxes are set aside until every edge is collected, since whether a box covers a
    // single row and column depends on the complete grid.
    std::vector<Math::Rectangle> slanted;
    CollectEdges(table, pageTransform, rows, columns,
                 [&slanted](const Core::Cell& cell, const Math::Rectangle& box) {
                     if (cell.textBlocks.size() != 1)
                         return;
                     const float angle = cell.textBlocks.front().GetAngle();
                     if (angle != 0.0f && angle != 90.0f && angle != -90.0f)
                         slanted.push_back(box);
                 });
    // A lone slanted text in a cell of one row and one column gets a column cut at its middle.
    for (const Math::Rectangle& box : slanted) {
        // With column edges 0 and 40, a box from 0 to 40 is one step wide and adds 20. The next
        // slanted box in that column then counts two steps and adds nothing. The row values are
        // ordered first because the box's bottom may be the larger or the smaller one.
        if (Steps(rows, std::min(box.bottom, box.top), std::max(box.bottom, box.top)) == 1 &&
            Steps(columns, box.left, box.right) == 1)
            columns.insert(box.left + (box.right - box.left) * 0.5f);
    }
    StoreEdges(object, rows, columns);
}

Math::Rectangle TableExtractor::GetCellRectangle(const TableObject& object,
                                                 const Preprocessing::CellPosition& position) {
    Math::Rectangle rectangle;
    // Only upper limits are tested: indexes must not be negative, and firstRow is covered by
    // endRow as long as it does not exceed it.
    if (position.firstColumn < static_cast<int32_t>(object.columnEdges.size()) &&
        position.endRow < static_cast<int32_t>(object.rowEdges.size()) &&
        position.endColumn < static_cast<int32_t>(object.columnEdges.size())) {
        rectangle = Math::Rectangle(
            object.columnEdges[position.firstColumn], object.rowEdges[position.firstRow],
            object.columnEdges[position.endColumn], object.rowEdges[position.endRow]);
        return rectangle;
    }
    rectangle.SetNull();
    return rectangle;
}

void TableExtractor::ApplyCellFormat(TableObject& object, Core::Cell& cell,
                                     const Preprocessing::CellPosition& position,
                                     const Math::Matrix& pageTransform, int32_t rotation) {
    // The record sits at the cell's first row and column and must already exist there.
    CellRecord& record = *object.cells[position.firstRow][position.firstColumn];
    if (!record.textObjects.empty())
        GetTextExtractor()->ArrangeCellText(record.textObjects, GetCellRectangle(object, position));
    const Core::CellBorder& border = *cell.GetBorder();
    for (const int32_t side : {0, 2, 1, 3})
        SetBorderSide(border, record, side, pageTransform, rotation);
    // Spans count grid steps, so a cell over edges 0, 20 and 40 spans two columns.
    record.rowSpan = position.endRow - position.firstRow;
    record.columnSpan = position.endColumn - position.firstColumn;
    record.hasFill = cell.GetBackground().filled != 0;
    record.fillColour = cell.GetBackground().color;
}

}  // namespace Converter::ExcelConverter
