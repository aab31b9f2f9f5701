#pragma once

#include <memory>
#include <vector>

#include "engine/analysis/tables/element_wrapper.h"
#include "engine/analysis/tables/table_items.h"
#include "engine/analysis/tables/text_group_map.h"

namespace Core {

class PageElementSequence;

// Pages with this many wrappers or more are not searched for tables.
inline constexpr std::size_t kMaxTableDetectionObjects = 1500;

// The ruled tables of one page's wrappers, appended to `tables` (what it held is kept):
// layers of vector graphics, groups of touching ones, table regions in each group. Every new
// table, and every table nested in it, is given its anchor. `content` is the sequence the
// wrappers were made from; paths may be inserted into it.
void DetectTables(const ElementWrapperList& objects, TableList& tables,
                  PageElementSequence& content, const std::vector<TextGroupMap>& text);

// The page element at whose place the table stands: the first of its own vector images in
// content order, unless a later object that is not one of them overlaps one already passed,
// which is then the anchor. Null for a table without elements.
PageElement* FindTableAnchor(const std::shared_ptr<Table>& table,
                             const ElementWrapperList& objects);

}  // namespace Core
