#pragma once

#include <memory>
#include <string>
#include <vector>

#include "convert/word/extracted_object.h"
#include "convert/word/write_context.h"
#include "engine/base/geometry/rectangle.h"

namespace Converter::WordConverter {

using TableCell = Preprocessing::Cell<TextObject>;

// A recognised table as a Word table placed on the page: exact row heights, the column grid,
// and each cell with its width, fill, span, borders, vertical merge, margins and paragraphs.
// The 2003 dialect writes twips as they come; a package takes whole twips and its own names.
std::u16string WriteTable(const WriteContext& context, const TableObject& table);
std::u16string WriteTableProperties(const WriteContext& context, const TableObject& table);
std::u16string WriteTableGrid(const WriteContext& context, const TableObject& table);
// Empty when a cell spans past the row's entries.
std::u16string WriteTableRow(const WriteContext& context,
                             const std::vector<std::shared_ptr<TableCell>>& row, size_t index,
                             const std::vector<float>& columnEdges,
                             const std::vector<float>& rowEdges);
std::u16string WriteRowProperties(const WriteContext& context, float height);
std::u16string WriteTableCell(const WriteContext& context, const TableCell& cell,
                              const Math::Rectangle& cellBox);
std::u16string WriteCellProperties(const WriteContext& context, const TableCell& cell,
                                   const Math::Rectangle& cellBox);
// Sizes in eighths of a point, as the border's w:sz means.
std::u16string WriteCellBorder(const WriteContext& context, const std::u16string& name,
                               const Preprocessing::CellBorderSide& border);
std::u16string WriteCellText(const WriteContext& context, const TableCell& cell,
                             const Math::Rectangle& cellBox);

}  // namespace Converter::WordConverter
