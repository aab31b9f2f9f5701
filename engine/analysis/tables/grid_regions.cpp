/*
 * Cuts a grid of ruling nodes into separate regions, and copies, trims and closes such regions.
 * SplitGridRegions starts a GridRegionSplitter on the whole grid; Split keeps cutting rectangles
 * until neither finder has a cut, and AddRegion extracts what is left as a grid of its own. Row
 * numbers grow upward, so the topLeft corner has the larger row. Node [r][c] belongs to ys[r] and
 * xs[c], and the trimming functions keep nodes and coordinates in step.
 */
#include "engine/analysis/tables/grid_regions.h"

#include <stdexcept>

namespace Core {

namespace {

// With no rows the loop does not run and the column counts as empty, so RemoveEmptyColumns returns
// before asking about such a grid.
bool ColumnIsEmpty(const RulingGrid& grid, int column) {
    for (int r = 0; r < grid.RowCount(); ++r) {
        if (!grid.NodeAt(r, column).IsEmpty()) {
            return false;
        }
    }
    return true;
}

bool RowIsEmpty(const std::vector<GridNode>& row) {
    for (const GridNode& node : row) {
        if (!node.IsEmpty()) {
            return false;
        }
    }
    return true;
}

// Sets up out with the rectangle's coordinates; false for reversed corners.
bool PrepareCopy(RulingGrid& out, const RulingGrid& grid, GridPos topLeft, GridPos bottomRight) {
    // Clearing comes first, so out is empty after reversed corners and after a throw. It also
    // means out must be a different object from grid, which is still read below.
    out.Clear();
    // Rows count upward, so a top row smaller than the bottom row is reversed: {0, 1} to {1, 2} is
    // refused even if both corners lie in the grid.
    if (topLeft.row < bottomRight.row || topLeft.column > bottomRight.column) {
        return false;
    }
    // The coordinate lists are checked besides the corners because they may be shorter than the
    // nodes, and the iterator arithmetic below has no range check of its own.
    if (!grid.Contains(topLeft) || !grid.Contains(bottomRight) ||
        static_cast<std::size_t>(topLeft.row) >= grid.ys.size() ||
        static_cast<std::size_t>(bottomRight.column) >= grid.xs.size()) {
        throw std::out_of_range("grid rectangle");
    }
    // Both end rows belong to the rectangle, hence the + 1: rows 2 down to 1 of ys {0, 10, 20}
    // give {10, 20}.
    out.ys.assign(grid.ys.begin() + bottomRight.row, grid.ys.begin() + topLeft.row + 1);
    out.xs.assign(grid.xs.begin() + topLeft.column, grid.xs.begin() + bottomRight.column + 1);
    return true;
}

// Adds each of the two arms that the node lacks as an inferred arm.
void AddMissingArms(GridNode& node, Direction a, Direction b) {
    if (!node.HasArm(a)) {
        node.AddInferredArm(a);
    }
    if (!node.HasArm(b)) {
        node.AddInferredArm(b);
    }
}

// An empty border node stays empty, so a gap does not turn into a junction. CloseGridFrame handles
// the four corners without this test.
void CloseBorderNode(GridNode& node, Direction a, Direction b) {
    if (!node.IsEmpty()) {
        AddMissingArms(node, a, b);
    }
}

}  // namespace

// Appends to regions without clearing it. A single column cannot give a region two columns wide
// and is turned away here, while a single row goes through the splitter and is dropped in
// AddRegion.
void SplitGridRegions(const RulingGrid& grid, std::vector<RulingGrid>& regions) {
    if (grid.RowCount() == 0 || grid.ColumnCount() <= 1) {
        return;
    }
    GridRegionSplitter splitter(grid, regions);
    splitter.Split({grid.RowCount() - 1, 0}, {0, grid.ColumnCount() - 1}, false);
}

// Each rectangle is tried in its preferred direction, then in the other. After a row cut the upper
// part prefers columns and the lower part stays with rows, so stacked tables are peeled off from
// the top; column cuts work the same way from the left.
void GridRegionSplitter::Split(GridPos topLeft, GridPos bottomRight, bool columnsFirst) {
    struct Work {
        GridPos topLeft;
        GridPos bottomRight;
        bool columnsFirst;
    };
    std::vector<Work> work{{topLeft, bottomRight, columnsFirst}};
    while (!work.empty()) {
        // Copied out, because pop_back would leave a reference to the entry dangling.
        const Work w = work.back();
        work.pop_back();
        int at = 0;
        bool rowSplit = false;
        bool found = false;
        if (w.columnsFirst) {
            found = FindColumnSplit(w.topLeft, w.bottomRight, at);
            if (!found) {
                found = rowSplit = FindRowSplit(w.topLeft, w.bottomRight, at);
            }
        } else {
            found = rowSplit = FindRowSplit(w.topLeft, w.bottomRight, at);
            if (!found) {
                found = FindColumnSplit(w.topLeft, w.bottomRight, at);
            }
        }
        if (!found) {
            AddRegion(w.topLeft, w.bottomRight);
            continue;
        }
        // The part to be split first goes on the stack last.
        if (rowSplit) {
            // The cut row belongs to the upper part alone: rows 3 to 0 cut at 2 give rows 3 to 2
            // and rows 1 to 0. The finders do not try the last row or column, so neither part is
            // empty.
            work.push_back({{at - 1, w.topLeft.column}, w.bottomRight, false});
            work.push_back({w.topLeft, {at, w.bottomRight.column}, true});
        } else {
            work.push_back({{w.topLeft.row, at + 1}, w.bottomRight, true});
            work.push_back({w.topLeft, {w.bottomRight.row, at}, false});
        }
    }
}

// Sweeps downward with one flag per column for whether the last node met there has an arm down.
// Two stacked boxes in rows 3 to 0 give down 2 at row 3 and 0 at row 2, which is the cut.
bool GridRegionSplitter::FindRowSplit(GridPos topLeft, GridPos bottomRight, int& row) const {
    const int width = bottomRight.column - topLeft.column + 1;
    if (width <= 0) {
        return false;
    }
    std::vector<char> goesDown(static_cast<std::size_t>(width), 0);
    int down = 0;  // columns whose flag is set
    bool met = false;
    for (int r = topLeft.row; r > bottomRight.row; --r) {
        for (int c = topLeft.column; c <= bottomRight.column; ++c) {
            const GridNode& node = grid_.NodeAt(r, c);
            // An empty position leaves the flag as it is, since a line may run through it without
            // a node.
            if (node.IsEmpty()) {
                continue;
            }
            met = true;
            char& flag = goesDown[static_cast<std::size_t>(c - topLeft.column)];
            const char now = node.HasArm(Down) ? 1 : 0;
            down += now - flag;
            flag = now;
        }
        // Without met, empty rows at the top would pass for a cut before a node was seen.
        if (met && down == 0) {
            row = r;
            return true;
        }
    }
    return false;
}

// The same sweep from left to right, with a flag per row. Boxes in columns 0 to 1 and 2 to 3 give
// right 2 at column 0 and 0 at column 1, so the left part ends at column 1. A single line that
// runs on, such as a shared top border, keeps right above 0 and prevents the cut.
bool GridRegionSplitter::FindColumnSplit(GridPos topLeft, GridPos bottomRight, int& column) const {
    const int height = topLeft.row - bottomRight.row + 1;
    if (height <= 0) {
        return false;
    }
    std::vector<char> goesRight(static_cast<std::size_t>(height), 0);
    int right = 0;
    bool met = false;
    for (int c = topLeft.column; c < bottomRight.column; ++c) {
        for (int r = bottomRight.row; r <= topLeft.row; ++r) {
            const GridNode& node = grid_.NodeAt(r, c);
            if (node.IsEmpty()) {
                continue;
            }
            met = true;
            char& flag = goesRight[static_cast<std::size_t>(r - bottomRight.row)];
            const char now = node.HasArm(Right) ? 1 : 0;
            right += now - flag;
            flag = now;
        }
        if (met && right == 0) {
            column = c;
            return true;
        }
    }
    return false;
}

void GridRegionSplitter::AddRegion(GridPos topLeft, GridPos bottomRight) {
    // Built in place at the end of the list, so that dropping the region is a pop_back.
    RulingGrid& region = regions_.emplace_back();
    ExtractSubGrid(region, grid_, topLeft, bottomRight);
    RemoveEmptyRows(region);
    RemoveEmptyColumns(region);
    // A lone line is one row high or one column wide after trimming and encloses no cell.
    if (region.RowCount() < 2 || region.ColumnCount() < 2) {
        regions_.pop_back();
    }
}

RulingGrid& ExtractSubGrid(RulingGrid& out, const RulingGrid& grid, GridPos topLeft,
                           GridPos bottomRight) {
    if (!PrepareCopy(out, grid, topLeft, bottomRight)) {
        return out;
    }
    out.nodes.reserve(out.ys.size());
    for (int r = bottomRight.row; r <= topLeft.row; ++r) {
        const auto& row = grid.nodes.at(static_cast<std::size_t>(r));
        // Rows may differ in length, and an iterator past the end of a short row would be
        // undefined behaviour.
        if (static_cast<std::size_t>(bottomRight.column) >= row.size()) {
            throw std::out_of_range("grid row");
        }
        out.nodes.emplace_back(row.begin() + topLeft.column, row.begin() + bottomRight.column + 1);
    }
    RemoveEmptyRows(out);
    RemoveEmptyColumns(out);
    return out;
}

RulingGrid& CopyGridFrame(RulingGrid& out, const RulingGrid& grid, GridPos topLeft,
                          GridPos bottomRight) {
    if (!PrepareCopy(out, grid, topLeft, bottomRight)) {
        return out;
    }
    const int rows = topLeft.row - bottomRight.row + 1;
    const int columns = bottomRight.column - topLeft.column + 1;
    // Positions inside the ring keep these default-built, empty nodes. A rectangle of at most two
    // rows or two columns is all ring and is copied completely.
    out.nodes.assign(static_cast<std::size_t>(rows),
                     std::vector<GridNode>(static_cast<std::size_t>(columns)));
    for (int r = 0; r < rows; ++r) {
        const bool edgeRow = r == 0 || r == rows - 1;
        for (int c = 0; c < columns; ++c) {
            if (edgeRow || c == 0 || c == columns - 1) {
                out.NodeAt(r, c) = grid.NodeAt(bottomRight.row + r, topLeft.column + c);
            }
        }
    }
    return out;
}

void RemoveEmptyColumns(RulingGrid& grid) {
    if (grid.RowCount() == 0) {
        return;
    }
    const int columns = grid.ColumnCount();
    std::vector<char> keep(static_cast<std::size_t>(columns), 0);
    bool any = false;
    for (int c = 0; c < columns; ++c) {
        keep[static_cast<std::size_t>(c)] = ColumnIsEmpty(grid, c) ? 0 : 1;
        any = any || keep[static_cast<std::size_t>(c)] == 0;
    }
    if (!any) {
        return;
    }
    // Tested only when a column is to be removed, and before the first move, so the throw leaves
    // the grid unchanged.
    if (grid.xs.size() < static_cast<std::size_t>(columns)) {
        throw std::out_of_range("grid columns");
    }
    // One compaction of xs and of every row.
    auto compact = [&](auto& values) {
        // Kept values close up to the left in their order: with keep 1, 0, 1, 1 the values at 2
        // and 3 move to 1 and 2, and index 3 is erased. Values of xs beyond columns survive the
        // erase.
        std::size_t write = 0;
        for (std::size_t c = 0; c < static_cast<std::size_t>(columns); ++c) {
            if (keep[c] != 0) {
                // Avoids moving an element onto itself, which may leave it in an unspecified
                // state.
                if (write != c) {
                    values[write] = std::move(values[c]);
                }
                ++write;
            }
        }
        values.erase(values.begin() + static_cast<std::ptrdiff_t>(write), values.begin() + columns);
    };
    compact(grid.xs);
    for (auto& row : grid.nodes) {
        compact(row);
    }
}

void RemoveEmptyRows(RulingGrid& grid) {
    const std::size_t rows = grid.nodes.size();
    std::size_t write = 0;
    bool any = false;
    std::vector<char> keep(rows, 0);
    for (std::size_t r = 0; r < rows; ++r) {
        keep[r] = RowIsEmpty(grid.nodes[r]) ? 0 : 1;
        any = any || keep[r] == 0;
    }
    if (!any) {
        return;
    }
    if (grid.ys.size() < rows) {
        throw std::out_of_range("grid rows");
    }
    for (std::size_t r = 0; r < rows; ++r) {
        if (keep[r] != 0) {
            if (write != r) {
                grid.nodes[write] = std::move(grid.nodes[r]);
                grid.ys[write] = grid.ys[r];
            }
            ++write;
        }
    }
    // The rows from write on are empty or moved from. The resize drops them and the erase takes
    // the same indexes out of ys, so nodes and ys still match.
    grid.nodes.resize(write);
    grid.ys.erase(grid.ys.begin() + static_cast<std::ptrdiff_t>(write),
                  grid.ys.begin() + static_cast<std::ptrdiff_t>(rows));
}

void CloseGridFrame(RulingGrid& grid) {
    if (grid.RowCount() == 0 || grid.ColumnCount() == 0) {
        return;
    }
    const int top = grid.RowCount() - 1;
    const int last = grid.ColumnCount() - 1;
    for (int c = 1; c < last; ++c) {
        CloseBorderNode(grid.NodeAt(top, c), Left, Right);
        CloseBorderNode(grid.NodeAt(0, c), Left, Right);
    }
    for (int r = 1; r < top; ++r) {
        CloseBorderNode(grid.NodeAt(r, 0), Down, Up);
        CloseBorderNode(grid.NodeAt(r, last), Down, Up);
    }
    // Corners get their arms even when they were empty, unlike the other border nodes, so the
    // frame has four corners with at least two arms each.
    AddMissingArms(grid.NodeAt(0, 0), Right, Up);
    AddMissingArms(grid.NodeAt(top, 0), Right, Down);
    AddMissingArms(grid.NodeAt(0, last), Left, Up);
    AddMissingArms(grid.NodeAt(top, last), Left, Down);
}

bool IsClosedGrid(const RulingGrid& grid) {
    const int columns = grid.ColumnCount();
    // A grid without rows counts as closed, since no node breaks the rule.
    for (int r = grid.RowCount() - 1; r >= 0; --r) {
        for (int c = 0; c < columns; ++c) {
            const GridNode& node = grid.NodeAt(r, c);
            if (!node.IsEmpty() && node.ArmCount() < 2) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace Core
