#pragma once

#include "convert/excel/excel_objects.h"
#include "convert/excel/excel_text_extractor.h"
#include "convert/preprocessing/table_extractor.h"

namespace Converter::ExcelConverter {

// A worksheet's table: a merged cell for each recognised cell with its spans, four borders,
// fill and text arranged in it; a column holding a lone slanted text is cut in two so that the
// text can stand across it.
class TableExtractor final
    : public Preprocessing::TableExtractor<TableObject, TextObject, TextExtractor> {
public:
    using Preprocessing::TableExtractor<TableObject, TextObject, TextExtractor>::TableExtractor;

    void BuildGrid(Core::Table& table, TableObject& object,
                   const Math::Matrix& pageTransform) override;
    void ApplyCellFormat(TableObject& object, Core::Cell& cell,
                         const Preprocessing::CellPosition& position,
                         const Math::Matrix& pageTransform, int32_t rotation) override;

    // The cell's rectangle from the grid's edges, its top the upper edge; the null rectangle
    // when the cell's first column or last row edge is not in the grid.
    static Math::Rectangle GetCellRectangle(const TableObject& object,
                                            const Preprocessing::CellPosition& position);
};

}  // namespace Converter::ExcelConverter
