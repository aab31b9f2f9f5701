#include "convert/word/table_extractor.h"

#include "engine/analysis/tables/table_items.h"

namespace Converter::WordConverter {

namespace {

constexpr int32_t kLeft = 0;
constexpr int32_t kTop = 1;
constexpr int32_t kRight = 2;
constexpr int32_t kBottom = 3;

}  // namespace

void TableExtractor::ApplyCellFormat(TableObject& object, Core::Cell& cell,
                                     const Preprocessing::CellPosition& position,
                                     const Math::Matrix& page, int32_t rotation) {
    const Core::CellBorder& border = *cell.GetBorder();
    const Core::CellBackground fill = cell.GetBackground();
    const int32_t rowSpan = position.endRow - position.firstRow;
    const int32_t columnSpan = position.endColumn - position.firstColumn;
    CellRecord& top = *object.cells[static_cast<size_t>(position.firstRow)]
                                   [static_cast<size_t>(position.firstColumn)];
    SetBorderSide(border, top, kLeft, page, rotation);
    SetBorderSide(border, top, kRight, page, rotation);
    SetBorderSide(border, top, kTop, page, rotation);
    if (rowSpan == 1)
        SetBorderSide(border, top, kBottom, page, rotation);
    top.rowSpan = rowSpan;
    top.columnSpan = columnSpan;
    if (rowSpan > 1) {
        top.verticalMerge = 1;
        const auto rows = static_cast<int32_t>(object.cells.size());
        for (int32_t r = position.firstRow + 1; r < position.endRow && r < rows; ++r) {
            auto below = std::make_shared<CellRecord>();
            below->columnSpan = columnSpan;
            below->verticalMerge = 2;
            below->hasFill = fill.filled != 0;
            below->fillColour = fill.color;
            SetBorderSide(border, *below, kLeft, page, rotation);
            SetBorderSide(border, *below, kRight, page, rotation);
            if (r == position.endRow - 1)
                SetBorderSide(border, *below, kBottom, page, rotation);
            object.cells[static_cast<size_t>(r)][static_cast<size_t>(position.firstColumn)] =
                std::move(below);
        }
    }
    top.hasFill = fill.filled != 0;
    top.fillColour = fill.color;
}

}  // namespace Converter::WordConverter
