/*
 * Finds the rectangles enclosed by ruling in a grid. FindGridCells takes each node with links
 * going right and down as a top-left corner, starts with the one-position square beside it and
 * lets a growth function push the bottom-right corner outwards. Growth asks CanGrowRight and
 * CanGrowDown, which read the grid only through the two link tests. Rows count upwards, so growing
 * down lowers the row index.
 */
#include "engine/analysis/tables/grid_cells.h"

#include <algorithm>

namespace Core {

// Two cells are equivalent for the set only when all four coordinates match exactly.
bool CellReadingOrder::operator()(const Math::Rectangle& a, const Math::Rectangle& b) const {
    if (a.top != b.top) {
        return a.top > b.top;
    }
    if (a.left != b.left) {
        return a.left < b.left;
    }
    if (a.bottom != b.bottom) {
        return a.bottom > b.bottom;
    }
    return a.right < b.right;
}

// Both halves must be present; one arm alone is no link. The row must be at least 1, as the node
// below is read.
bool HasVerticalLink(const RulingGrid& grid, int column, int row) {
    return grid.NodeAt(row, column).HasArm(Down) && grid.NodeAt(row - 1, column).HasArm(Up);
}

bool HasHorizontalLink(const RulingGrid& grid, int row, int column) {
    return grid.NodeAt(row, column).HasArm(Right) && grid.NodeAt(row, column + 1).HasArm(Left);
}

// Any link on the present right side closes the cell. Otherwise the top rule must continue over
// the next column, and no horizontal link may cut through the added strip.
bool CanGrowRight(const RulingGrid& grid, GridPos q, GridPos r, int last, bool strict) {
    for (int k = q.row; k > r.row; --k) {
        if (HasVerticalLink(grid, r.column, k)) {
            return false;
        }
    }
    if (r.column >= last || !HasHorizontalLink(grid, q.row, r.column)) {
        return false;
    }
    // Without `strict` the bottom row is left out, since a rule there is merely the cell's lower
    // edge continuing.
    const int lowest = strict ? r.row : r.row + 1;
    for (int k = q.row - 1; k >= lowest; --k) {
        if (HasHorizontalLink(grid, k, r.column)) {
            return false;
        }
    }
    return true;
}

bool CanGrowDown(const RulingGrid& grid, GridPos q, GridPos r, int last, bool strict) {
    for (int k = q.column; k < r.column; ++k) {
        if (HasHorizontalLink(grid, r.row, k)) {
            return false;
        }
    }
    if (r.row <= 0 || !HasVerticalLink(grid, q.column, r.row)) {
        return false;
    }
    const int highest = std::min(strict ? r.column : r.column - 1, last);
    for (int k = q.column + 1; k <= highest; ++k) {
        if (HasVerticalLink(grid, k, r.row)) {
            return false;
        }
    }
    return true;
}

void GrowCellBoth(const RulingGrid& grid, GridPos q, GridPos& r, int last) {
    bool grew = true;
    while (grew && (r.row > 0 || r.column < last)) {
        // Both answers are taken for the same corner before it moves, so it may step diagonally.
        // The strict tests make that possible: they also cover the two links bordering the added
        // corner square.
        const bool right = CanGrowRight(grid, q, r, last, true);
        const bool down = CanGrowDown(grid, q, r, last, true);
        if (right) {
            ++r.column;
        }
        if (down) {
            --r.row;
        }
        grew = right || down;
    }
}

// The width is final before the cell deepens; the second loop never returns to widening.
void GrowCellRightFirst(const RulingGrid& grid, GridPos q, GridPos& r, int last) {
    while (r.column < last && CanGrowRight(grid, q, r, last, false)) {
        ++r.column;
    }
    while (r.row > 0 && CanGrowDown(grid, q, r, last, false)) {
        --r.row;
    }
}

void GrowCellDownFirst(const RulingGrid& grid, GridPos q, GridPos& r, int last) {
    if (r.row == 0) {
        return;
    }
    while (r.row > 0 && CanGrowDown(grid, q, r, last, false)) {
        --r.row;
    }
    // A cell grown down to the bottom row does not grow to the right.
    while (r.row > 0 && CanGrowRight(grid, q, r, last, false)) {
        ++r.column;
    }
}

void FindGridCells(const RulingGrid& grid, GridCellSet& cells, int mode) {
    const int last = grid.ColumnCount() - 1;
    // Here `c` is the row and `i` the column. The bounds keep the links and the first opposite
    // corner (c - 1, i + 1) inside the grid, and a single row or column gives no cells.
    for (int c = grid.RowCount() - 1; c >= 1; --c) {
        for (int i = 0; i < last; ++i) {
            if (!HasVerticalLink(grid, i, c) || !HasHorizontalLink(grid, c, i)) {
                continue;
            }
            const GridPos q{c, i};
            GridPos r{c - 1, i + 1};
            switch (mode) {
                case 0:
                    GrowCellBoth(grid, q, r, last);
                    break;
                case 1:
                    GrowCellRightFirst(grid, q, r, last);
                    break;
                default:
                    GrowCellDownFirst(grid, q, r, last);
                    break;
            }
            cells.insert(Math::Rectangle(grid.XAt(q.column), grid.YAt(q.row), grid.XAt(r.column),
                                         grid.YAt(r.row)));
        }
    }
}

}  // namespace Core
