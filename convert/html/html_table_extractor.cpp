/*
 * Lays a recognised cell over the grid positions it covers, giving each its own record, with
 * border sides on the cell's outer edge and the cell's fill throughout.
 */
#include "convert/html/html_table_extractor.h"

#include "engine/analysis/tables/table_items.h"

namespace Converter::HtmlConverter {

void TableExtractor::ApplyCellFormat(TableObject& object, Core::Cell& cell,
                                     const Preprocessing::CellPosition& position,
                                     const Math::Matrix& pageTransform, int32_t rotation) {
    const Core::CellBorder& border = *cell.GetBorder();
    const Core::CellBackground fill = cell.GetBackground();
    const int32_t rows = static_cast<int32_t>(object.cells.size());
    // The end indexes are exclusive and clipped to the grid, so a far side that would lie beyond
    // it is not set.
    for (int32_t r = position.firstRow; r < position.endRow && r < rows; ++r) {
        auto& row = object.cells[static_cast<size_t>(r)];
        for (int32_t c = position.firstColumn;
             c < position.endColumn && c < static_cast<int32_t>(row.size()); ++c) {
            auto& record = row[static_cast<size_t>(c)];
            // A record from an earlier cell is kept, and with it the sides not set below.
            if (record == nullptr)
                record = std::make_shared<CellRecord>();
            if (r == position.firstRow)
                SetBorderSide(border, *record, 1, pageTransform, rotation);
            if (r == position.endRow - 1)
                SetBorderSide(border, *record, 3, pageTransform, rotation);
            if (c == position.firstColumn)
                SetBorderSide(border, *record, 0, pageTransform, rotation);
            // Over columns 0 to 2 the left side goes to column 0 and the right side to column 2; a
            // cell of one position gets all four.
            if (c == position.endColumn - 1)
                SetBorderSide(border, *record, 2, pageTransform, rotation);
            record->hasFill = fill.filled != 0;
            record->fillColour = fill.color;
        }
    }
}

}  // namespace Converter::HtmlConverter
