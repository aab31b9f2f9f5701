#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "convert/page_context.h"
#include "engine/analysis/tables/base_cell_text_param_analyser.h"
#include "engine/analysis/tables/element_wrapper.h"
#include "engine/analysis/tables/text_group_map.h"

namespace Converter {

// The tables of one page for the converters, with each cell's text and the free text beside
// them, from the context's working sequence: extraction into wrappers, table detection (only
// with table geometry and fewer than 1500 wrappers), the cell records, the assignment of text
// to cells and the clean-up with the format's analyser, whose page rotation the caller has set.
// Runs under the page's content lock. Extraction may leave parts in `ownedParts`.
void ExtractPageTables(PageContext& context, OwnedParts& ownedParts,
                       const std::shared_ptr<Core::BaseCellTextParamAnalyser>& analyser,
                       const PageTablesProgress& progress);

// Appends the page's top-level tables to the context, each followed by the tables nested in it,
// depth first, each with its z-order.
void FindTables(const Core::ElementWrapperList& wrappers, PageContext& context,
                const std::vector<Core::TextGroupMap>& groups);
// The id of the first vector-image wrapper of the table's source path, 0 when none.
int32_t GetTableZOrder(const Core::Table& table, const Core::ElementWrapperList& wrappers);
// One record per cell of every table, tables in order, cells depth first; the cells of nested
// tables come from their own entries.
CellRecordList BuildCellRecords(const std::vector<TableEntry>& tables);
// Gives every text store to the first record whose cell wholly contains its text and builds the
// cells' blocks, group by group; what no cell holds is built into the free text. Reports
// progress running on across groups.
void AssignTextToCells(std::vector<Core::TextGroupMap>& groups,
                       std::vector<Core::TextBlock>& freeText, CellRecordList& records,
                       const PageTablesProgress& progress);
// Moves the group's stores that a cell wholly contains to that cell's record.
void MoveTextIntoCells(Core::TextStorePool& group, CellRecordList& records);
// Builds the text stores each record was given into blocks under its first text id.
void BuildCellTexts(const Core::TextGroupKey& key, CellRecordList& records,
                    const PageTablesProgress& progress, float share, float& done);

}  // namespace Converter
