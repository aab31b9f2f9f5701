/*
 * Scans a ruling grid once and settles each node left with a single arm: where text sits beside
 * it, the open sides of the cell become inferred arms, otherwise the ruling is taken away. Closing
 * comes first and changes the grid only once a fitting box is found, so a refused attempt leaves
 * the node intact for pruning. Pruning follows its chain to the end itself, which also covers
 * nodes the scan has already passed.
 */
#include "engine/analysis/tables/dead_end_repair.h"

#include <algorithm>

#include "engine/analysis/tables/grid_navigation.h"

namespace Core {

void RepairDeadEnds(RulingGrid& grid, std::vector<ReleasedLine>& released,
                    const PhraseStoresByTop& index) {
    const int rows = grid.RowCount();
    const int columns = grid.ColumnCount();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            if (grid.NodeAt(r, c).ArmCount() != 1) {
                continue;
            }
            if (!CloseDeadEndCell(grid, {r, c}, index)) {
                PruneDeadEnd(grid, r, c, released);
            }
        }
    }
}

bool CloseDeadEndCell(RulingGrid& grid, GridPos pos, const PhraseStoresByTop& index) {
    const GridNode& node = grid.NodeAt(pos);
    if (node.ArmCount() != 1) {
        return false;
    }
    const Direction arm = node.ArmList().front();
    // For arm Left the sides tried are Down, then Up; the second call runs only if the first
    // returns false, so one dead end closes at most one cell.
    const Direction side = RotateLeft(arm);
    return CloseCellAroundText(grid, pos, arm, side, index) ||
           CloseCellAroundText(grid, pos, arm, Opposite(side), index);
}

bool CloseCellAroundText(RulingGrid& grid, GridPos p, Direction arm, Direction side,
                         const PhraseStoresByTop& index) {
    GridPos a;
    GridPos b;
    // The three corners used are p, a beside it and b diagonally opposite; the corner along the
    // arm from p is not checked.
    if (!StepPos(grid, p, side, a) || !StepPos(grid, a, arm, b)) {
        return false;
    }
    if (grid.NodeAt(b).IsEmpty()) {
        return false;
    }
    const float x0 = grid.XAt(p.column);
    const float x1 = grid.XAt(b.column);
    const float y0 = grid.YAt(p.row);
    const float y1 = grid.YAt(b.row);
    const float xmin = std::min(x0, x1);
    const float xmax = std::max(x0, x1);
    const float ymin = std::min(y0, y1);
    const float ymax = std::max(y0, y1);
    // TopsIn leaves out a top equal to ymax: in a cell from 0 to 10 a box with top 10 is not
    // found, though its other edges may lie on the cell's sides.
    const auto [first, last] = index.TopsIn(ymin, ymax);
    for (auto it = first; it != last; ++it) {
        const Math::Rectangle& box = it->second;
        if (box.left >= xmin && box.right <= xmax && box.bottom >= ymin && box.top <= ymax) {
            grid.NodeAt(p).AddInferredArm(side);
            grid.NodeAt(a).AddInferredArm(Opposite(side));
            // With ruling already pointing from B at A, A has just gained its arm towards p and
            // is no longer empty: it gets no arm towards B.
            if (!grid.NodeAt(b).HasArm(Opposite(arm))) {
                grid.NodeAt(a).AddInferredArm(arm);
                grid.NodeAt(b).AddInferredArm(Opposite(arm));
            }
            return true;
        }
    }
    return false;
}

void PruneDeadEnd(RulingGrid& grid, int row, int column, std::vector<ReleasedLine>& released) {
    // The chain is followed in a loop: crafted ruling makes chains as long as the grid.
    GridPos pos{row, column};
    while (true) {
        GridNode& node = grid.NodeAt(pos);
        if (node.IsEmpty() || node.ArmCount() >= 2) {
            return;
        }
        // Copied because Clear() empties the node's own set, which is still needed below.
        const GridElementSet elements = node.elements;
        const bool hasArm = node.ArmCount() == 1;
        // Left is only a filler: without an arm, next stays at pos and the function returns before
        // arm is used again.
        const Direction arm = hasArm ? node.ArmList().front() : Left;
        node.Clear();
        const float x = grid.XAt(pos.column);
        const float y = grid.YAt(pos.row);
        GridPos next = pos;
        if (hasArm) {
            FindNeighbourNode(grid, pos, arm, next);
        }
        if (next == pos) {
            // No arm, or an arm that meets no node: the elements are released as points.
            for (PageElement* element : elements) {
                released.push_back({x, y, x, y, element});
            }
            return;
        }
        GridNode& neighbour = grid.NodeAt(next);
        // A two-armed neighbour drops to one arm here and becomes the next dead end; one with
        // three arms keeps two and ends the chain.
        neighbour.SetArm(Opposite(arm), false);
        const float nx = grid.XAt(next.column);
        const float ny = grid.YAt(next.row);
        for (PageElement* element : elements) {
            if (neighbour.elements.contains(element)) {
                released.push_back({x, y, nx, ny, element});
            } else {
                released.push_back({x, y, x, y, element});
            }
        }
        if (neighbour.ArmCount() > 1) {
            return;
        }
        // A neighbour left without arms goes round once more, so that its elements are released as
        // points.
        pos = next;
    }
}

}  // namespace Core
