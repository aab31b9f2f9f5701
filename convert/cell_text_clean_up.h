#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "convert/page_context.h"
#include "engine/analysis/tables/base_cell_text_param_analyser.h"
#include "engine/analysis/tables/element_wrapper.h"
#include "engine/base/geometry/rectangle.h"

namespace Converter {

// The boxes of the page's elements that are neither text nor part of a table, by their place in
// the drawing order.
using ObstacleMap = std::map<int32_t, Math::Rectangle>;
// The boxes of the paths of the tables other than a cell's own, by the cell.
using TablePathMap = std::map<const Core::Cell*, ObstacleMap>;

// The last stage of a page's tables: which of the blocks built for each cell stay in it and how
// they are laid out in it, and which tables survive. Every block a step takes out of a cell is
// copied to the free text. In order: the blocks the format cannot hold in a cell leave it, then
// text that an element drawn between the table's lines and the text overlaps, then the lighter
// of overlapping blocks; the rest is placed in the cell or in sub-cells cut along the gaps
// between it; tables without text go, tables wider than the format's column limit are
// dissolved into free text, and a format that keeps no text in cells gets it all back.
void FinishTables(const Core::ElementWrapperList& wrappers, std::vector<TableEntry>& tables,
                  CellRecordList& records, std::vector<Core::TextBlock>& freeText,
                  const std::shared_ptr<Core::BaseCellTextParamAnalyser>& analyser);

// Each cell's blocks, text id by text id, through the analyser's TakeOutBlocks.
void FilterCellText(CellRecordList& records, std::vector<Core::TextBlock>& freeText,
                    Core::BaseCellTextParamAnalyser& analyser);
// The boxes of the wrappers that are not text and not one of the tables' paths.
ObstacleMap CollectObstacles(const Core::ElementWrapperList& wrappers,
                             const std::vector<TableEntry>& tables);
// For each cell of the tables, the paths of the other tables that fill an area, by their
// wrapper ids. Text that a nested table's cell holds goes to the enclosing cell, and a nested
// table left without text is drawn as the paths it was made of: a box of it hides the
// enclosing table's text as any other box; its rules hide nothing.
TablePathMap CollectOtherTablesPaths(const Core::ElementWrapperList& wrappers,
                                     const std::vector<TableEntry>& tables);
// Takes out of a cell every block whose page box an obstacle overlaps that was drawn between
// the table (its z-order) and the block's text (its text id, or the cell's last text where
// that is later), both ends included: one of the page's, or a path of another table.
void RemoveCoveredCellText(CellRecordList& records, const ObstacleMap& obstacles,
                           std::vector<Core::TextBlock>& freeText,
                           const TablePathMap& otherTables = {});
// Takes out of each cell the blocks that its cell text layering does not keep.
void LayerCellText(CellRecordList& records, std::vector<Core::TextBlock>& freeText);
// Places each cell's remaining blocks in the cell or in sub-cells that replace it.
void SubdivideCellText(CellRecordList& records, std::vector<Core::TextBlock>& freeText,
                       const std::shared_ptr<Core::BaseCellTextParamAnalyser>& analyser);
void RemoveTablesWithoutText(std::vector<TableEntry>& tables);
// Dissolves every table whose cells (nested tables' included) have more than `limit` + 1
// distinct left and right x values: its cells' text is copied to the free text.
void DissolveWideTables(std::vector<TableEntry>& tables, std::vector<Core::TextBlock>& freeText,
                        int32_t limit);
// Moves the text of every cell of the tables left to the free text. The tables' own cells are
// walked: cells that the subdivision replaced, and tables already dissolved, are gone from them.
void MoveCellTextToPage(std::vector<TableEntry>& tables, std::vector<Core::TextBlock>& freeText);

}  // namespace Converter
