#pragma once

#include <vector>

#include "engine/analysis/tables/ruling_grid.h"

namespace Core {

// The regions of a grid, cut along rows and columns that no ruling crosses, appended to
// `regions` depth-first (upper part before lower, left before right). Regions under 2 x 2
// after trimming are dropped.
void SplitGridRegions(const RulingGrid& grid, std::vector<RulingGrid>& regions);

// The rectangle of positions copied whole, then trimmed of empty rows and columns. Reversed
// corners give an empty grid; a corner outside the grid throws std::out_of_range.
RulingGrid& ExtractSubGrid(RulingGrid& out, const RulingGrid& grid, GridPos topLeft,
                           GridPos bottomRight);
// The rectangle's coordinates with only the nodes of its outer ring; nothing trimmed.
RulingGrid& CopyGridFrame(RulingGrid& out, const RulingGrid& grid, GridPos topLeft,
                          GridPos bottomRight);

// Erase the columns (rows) that are empty in every row (column).
void RemoveEmptyColumns(RulingGrid& grid);
void RemoveEmptyRows(RulingGrid& grid);

// Joins every non-empty border node to its border neighbours and gives the corners their
// inward arms, all as inferred arms.
void CloseGridFrame(RulingGrid& grid);
// Whether every non-empty node has at least two arms.
bool IsClosedGrid(const RulingGrid& grid);

// One split run over a grid that it only reads.
class GridRegionSplitter {
public:
    GridRegionSplitter(const RulingGrid& grid, std::vector<RulingGrid>& regions)
        : grid_(grid), regions_(regions) {}

    // Splits the rectangle and everything it is cut into, with a work list in place of
    // recursion so that a grid of many thin parts does not deepen the stack.
    void Split(GridPos topLeft, GridPos bottomRight, bool columnsFirst);
    // The highest row below which no vertical ruling continues; the bottom row is not tried.
    bool FindRowSplit(GridPos topLeft, GridPos bottomRight, int& row) const;
    // The lowest column right of which no horizontal ruling continues; the last is not tried.
    bool FindColumnSplit(GridPos topLeft, GridPos bottomRight, int& column) const;

private:
    void AddRegion(GridPos topLeft, GridPos bottomRight);

    const RulingGrid& grid_;
    std::vector<RulingGrid>& regions_;
};

}  // namespace Core
