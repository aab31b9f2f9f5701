#pragma once

#include <vector>

#include "engine/analysis/tables/element_layer.h"
#include "engine/analysis/tables/table_items.h"
#include "engine/analysis/tables/text_group_map.h"

namespace Core {

class PageElementSequence;

// Finds the tables of one group of touching vector images: one ruling grid for the group, cut
// into regions that are repaired, trimmed and closed; each closed region becomes a table,
// appended to `tables`. Last, ruling of used paths that no table kept is drawn again into
// `content`. An element whose geometry is not finite is left out; a group whose grid would pass
// the grid budgets stops like one without ruling.
void FindBaseTableRegions(ElementLayer group, TableList& tables, PageElementSequence& content,
                          const std::vector<TextGroupMap>& text);

}  // namespace Core
