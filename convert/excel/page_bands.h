#pragma once

#include <vector>

#include "convert/page_context.h"
#include "engine/analysis/tables/table_items.h"
#include "engine/base/geometry/rectangle.h"

namespace Converter::ExcelConverter {

// Whether the table reaches across the page from one edge to the opposite one, within two
// points or a hundredth of the page's side: the bands of a slide (its head and foot lines, a
// sidebar, the coloured boxes between them) that the recognition found a grid in, not a table
// of figures, which stands inside the page's margins.
bool SpansThePage(const Core::Table& table, const Math::Rectangle& page);

// Whether three rows of the table hold text in the same two columns, as the rows of a table of
// figures do; a slide's bands hold a line or two beside each other at most (a heading beside
// its number, the foot line's parts).
bool HoldsRowsOfText(Core::Table& table);

// Drops the tables that span the page and hold no rows of text; the tables nested in their
// cells stay, each a table of its own.
void DropPageBands(std::vector<TableEntry>& tables, const Math::Rectangle& page);

}  // namespace Converter::ExcelConverter
