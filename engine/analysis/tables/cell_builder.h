#pragma once

#include <memory>
#include <vector>

#include "engine/analysis/tables/border_params.h"
#include "engine/analysis/tables/filled_area.h"
#include "engine/analysis/tables/ruling_grid.h"
#include "engine/analysis/tables/ruling_lines.h"
#include "engine/analysis/tables/table_items.h"

namespace Core {

// The cell of a grid region (P top-left, Q bottom-right) under `parent`, with its borders from
// the ruling along its four sides and its fill. When a side shows more than one stretch, the
// region is divided at the stretches' ends into a row or column of cells; the answer is then
// the first cell made.
std::shared_ptr<Cell> BuildCell(const RulingGrid& grid, GridPos p, GridPos q,
                                const RulingLines& lines, const FilledAreaQueue& fills,
                                const std::shared_ptr<Item>& parent);

// One-param border when all four sides are equal, else one per side.
std::shared_ptr<CellBorder> MakeCellBorder(const BorderParams& left, const BorderParams& top,
                                           const BorderParams& right, const BorderParams& bottom);
std::shared_ptr<Cell> MakeCell(const RulingGrid& grid, GridPos p, GridPos q,
                               const std::shared_ptr<Item>& parent,
                               std::shared_ptr<CellBorder> border, const FilledAreaQueue& fills);
// The last painted fill, widened by GridTolerance on its left and top, that holds the rectangle.
CellBackground FindBackground(const Math::Rectangle& rectangle, const FilledAreaQueue& fills);
// The params of the first piece that covers [low, high], else absent.
BorderParams FindCoveringParams(const std::vector<Border>& pieces, float low, float high);
std::shared_ptr<Cell> SubdivideRegion(const RulingGrid& grid, GridPos p, GridPos q,
                                      const std::shared_ptr<Item>& parent,
                                      const std::vector<Border>& left,
                                      const std::vector<Border>& right,
                                      const std::vector<Border>& top,
                                      const std::vector<Border>& bottom,
                                      const FilledAreaQueue& fills);
// The grid row at or just above y, the column at or just left of x; std::out_of_range for a
// grid without rows or columns.
int RowIndexOf(const RulingGrid& grid, float y);
int ColumnIndexOf(const RulingGrid& grid, float x);

}  // namespace Core
