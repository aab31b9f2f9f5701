/*
 * Moves over grid positions and looks along rows and columns for ruling. StepPos makes one bounded
 * step, FindNeighbourNode repeats it across empty positions, and FindNextStop uses that search
 * sideways to notice lines that pass an empty position without a node there. Up means a higher row
 * index.
 */
#include "engine/analysis/tables/grid_navigation.h"

#include <stdexcept>

namespace Core {

bool StepPos(const RulingGrid& grid, GridPos pos, Direction d, GridPos& out) {
    switch (d) {
        case Left:
            if (pos.column > 0) {
                out = {pos.row, pos.column - 1};
                return true;
            }
            return false;
        case Right:
            if (pos.column + 1 < grid.ColumnCount()) {
                out = {pos.row, pos.column + 1};
                return true;
            }
            return false;
        case Up:
            if (pos.row + 1 < grid.RowCount()) {
                out = {pos.row + 1, pos.column};
                return true;
            }
            return false;
        case Down:
            if (pos.row > 0) {
                out = {pos.row - 1, pos.column};
                return true;
            }
            return false;
    }
    throw std::out_of_range("direction");
}

// The position `pos` itself is not examined. False has two meanings: no node before the border, or
// a node that does not point back; in the second case `out` has been written.
bool FindNeighbourNode(const RulingGrid& grid, GridPos pos, Direction d, GridPos& out) {
    GridPos at = pos;
    GridPos next;
    while (StepPos(grid, at, d, next)) {
        at = next;
        const GridNode& node = grid.NodeAt(at);
        // The first non-empty node decides, even one that has elements but no arms; nodes behind
        // it are not consulted.
        if (!node.IsEmpty()) {
            out = at;
            return node.HasArm(Opposite(d));
        }
    }
    return false;
}

namespace {

// Whether ruling across the line's path at `at` stops the line: the nearest non-empty node on
// each side, `first` side first, must point at `at`.
bool CrossingStops(const RulingGrid& grid, GridPos at, Direction first) {
    GridPos found;
    // One side pointing here is enough, so the order of the sides does not change the answer. The
    // search runs to the grid's border, so ruling from a node outside the caller's rectangle
    // counts too.
    if (FindNeighbourNode(grid, at, first, found)) {
        return true;
    }
    return FindNeighbourNode(grid, at, Opposite(first), found);
}

}  // namespace

// Example: from (2, 1) to the right with the edge at column 5, columns 2 to 4 are tried. If (2, 3)
// is the first non-empty position, or the first whose nearest node above has a Down arm, the
// answer is (2, 3); with no stop it is (2, 5). The edge is returned without looking at its node,
// and a start already on the edge returns itself.
GridPos FindNextStop(const RulingGrid& grid, GridPos pos, Direction d, GridPos topLeft,
                     GridPos bottomRight) {
    switch (d) {
        case Left:
            for (int c = pos.column - 1; c > topLeft.column; --c) {
                const GridPos at{pos.row, c};
                if (!grid.NodeAt(at).IsEmpty() || CrossingStops(grid, at, Up)) {
                    return at;
                }
            }
            return {pos.row, topLeft.column};
        case Right:
            for (int c = pos.column + 1; c < bottomRight.column; ++c) {
                const GridPos at{pos.row, c};
                if (!grid.NodeAt(at).IsEmpty() || CrossingStops(grid, at, Up)) {
                    return at;
                }
            }
            return {pos.row, bottomRight.column};
        case Up:
            // For vertical moves the crossing ruling is horizontal, so the sides searched are left
            // and right.
            for (int r = pos.row + 1; r < topLeft.row; ++r) {
                const GridPos at{r, pos.column};
                if (!grid.NodeAt(at).IsEmpty() || CrossingStops(grid, at, Left)) {
                    return at;
                }
            }
            return {topLeft.row, pos.column};
        case Down:
            for (int r = pos.row - 1; r > bottomRight.row; --r) {
                const GridPos at{r, pos.column};
                if (!grid.NodeAt(at).IsEmpty() || CrossingStops(grid, at, Left)) {
                    return at;
                }
            }
            return {bottomRight.row, pos.column};
    }
    throw std::out_of_range("direction");
}

}  // namespace Core
