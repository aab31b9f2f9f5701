#pragma once

#include <set>

#include "engine/analysis/tables/ruling_grid.h"
#include "engine/base/geometry/rectangle.h"

namespace Core {

// Reading order of cells: higher top first, then smaller left, higher bottom, smaller right.
struct CellReadingOrder {
    bool operator()(const Math::Rectangle& a, const Math::Rectangle& b) const;
};

using GridCellSet = std::set<Math::Rectangle, CellReadingOrder>;

// Ruling joins node (row, column) with the node below it / beside it on the right.
bool HasVerticalLink(const RulingGrid& grid, int column, int row);
bool HasHorizontalLink(const RulingGrid& grid, int row, int column);

// Whether the cell from q (top-left) to r (bottom-right) may take in the next column / row.
bool CanGrowRight(const RulingGrid& grid, GridPos q, GridPos r, int last, bool strict);
bool CanGrowDown(const RulingGrid& grid, GridPos q, GridPos r, int last, bool strict);

// Growth of a cell's bottom-right corner: both ways at once (mode 0, strict), right first
// (mode 1), down first (mode 2).
void GrowCellBoth(const RulingGrid& grid, GridPos q, GridPos& r, int last);
void GrowCellRightFirst(const RulingGrid& grid, GridPos q, GridPos& r, int last);
void GrowCellDownFirst(const RulingGrid& grid, GridPos q, GridPos& r, int last);

// The closed cells of a grid: every node with ruling going down and right starts one, grown by
// the mode. Cells equal in all four coordinates are kept once.
void FindGridCells(const RulingGrid& grid, GridCellSet& cells, int mode);

}  // namespace Core
