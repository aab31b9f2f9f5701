#include "convert/excel/table_numbers.h"

#include <optional>
#include <string>

namespace Converter::ExcelConverter {

namespace {

// The text of the one run of a cell that can be a number, or nothing.
std::optional<std::u16string> NumberText(const CellRecord& cell) {
    if (cell.textObjects.size() != 1)
        return std::nullopt;
    const TextObject& text = *cell.textObjects.front();
    if (text.textLines.size() != 1 || text.textLines.front().lineRuns.size() != 1)
        return std::nullopt;
    return text.textLines.front().lineRuns.front().GetText();
}

template <typename Each>
void ForEachCell(TableObject& table, Each each) {
    for (std::vector<std::shared_ptr<CellRecord>>& row : table.cells) {
        for (std::shared_ptr<CellRecord>& cell : row) {
            if (cell != nullptr)
                each(*cell);
        }
    }
}

}  // namespace

void ReadTableNumbers(TableObject& table) {
    size_t points = 0;
    size_t commas = 0;
    ForEachCell(table, [&](CellRecord& cell) {
        if (const std::optional<std::u16string> text = NumberText(cell)) {
            const DecimalMark shown = ShownDecimalMark(*text);
            points += shown == DecimalMark::kPoint ? 1 : 0;
            commas += shown == DecimalMark::kComma ? 1 : 0;
        }
    });
    // A decimal comma typed among the numbers of a sheet of points does not decide it.
    if (points == commas)
        return;
    const DecimalMark notation = points > commas ? DecimalMark::kPoint : DecimalMark::kComma;
    ForEachCell(table, [&](CellRecord& cell) {
        const std::optional<std::u16string> text = NumberText(cell);
        if (!text || cell.textObjects.front()->IsNumber())
            return;
        if (std::optional<CellNumber> number = ReadCellNumber(*text, notation))
            cell.textObjects.front()->SetNumber(std::move(*number));
    });
}

}  // namespace Converter::ExcelConverter
