/*
 * Turns the regions of a ruling grid into tables of rows, columns and cells. FindTablesInGrid runs
 * a GridTableBuilder on each closed region; BuildTable makes the table, and SplitRegion cuts its
 * rectangle at separators through a list of tasks. A rectangle without a separator becomes a cell,
 * gets a line completed and is cut again, or is set aside if it is the whole table. Separate
 * content inside it is searched by calling FindTablesInGrid again. Throughout, p is the top left
 * and q the bottom right corner, and direction 0 cuts into rows, 1 into columns.
 */
#include "engine/analysis/tables/grid_table_builder.h"

#include <algorithm>

#include "engine/analysis/tables/cell_builder.h"
#include "engine/analysis/tables/grid_navigation.h"
#include "engine/analysis/tables/grid_regions.h"

namespace Core {

namespace {

// A column count of 0 would give -1 as the last column, which becomes 0 here.
GridPos Clamp(GridPos p) {
    return {std::max(p.row, 0), std::max(p.column, 0)};
}

}  // namespace

void GridTableBuilder::BuildTable() {
    if (grid_.RowCount() == 0) {
        return;
    }
    const GridPos p = Clamp({grid_.RowCount() - 1, 0});
    const GridPos q = Clamp({0, grid_.ColumnCount() - 1});
    auto table = std::make_shared<Table>(Math::Point(grid_.XAt(0), grid_.YAt(p.row)));
    // ProcessLeafRegion recognises the whole table by comparing its parent with this pointer, so
    // it must be set before the split starts.
    table_ = table.get();
    const bool built = SplitRegion(p, q, 0, table);
    table_ = nullptr;
    // False means that the region had no inner cut and went to the set-aside list. The table
    // object is then dropped, while tables found inside it are already in tables_.
    if (built) {
        table->UpdateBounds();
        table->CollectCellElements();
        tables_.push_back(std::move(table));
    }
}

bool GridTableBuilder::SplitRegion(GridPos p, GridPos q, int direction,
                                   std::shared_ptr<Item> parent) {
    // The parts of a cut are split in a work list, the part above or left of the cut first,
    // so that tables of many rows do not deepen the stack. Only the first region's answer
    // counts.
    std::vector<Task> tasks;
    // Later tasks cannot be set aside: a remainder whose parent is the table finds a child there
    // already, so WrapParent puts a row or column in between.
    const bool answer = RunTask({p, q, direction, std::move(parent)}, tasks);
    while (!tasks.empty()) {
        Task next = std::move(tasks.back());
        tasks.pop_back();
        RunTask(std::move(next), tasks);
    }
    return answer;
}

bool GridTableBuilder::RunTask(Task task, std::vector<Task>& tasks) {
    std::shared_ptr<Item> parent = task.parent;
    while (true) {
        int at = -1;
        // The task's own direction comes first. In a table of three rows the first cut adds the
        // top row and the remainder's cut the second; the last remainder has no row separator and
        // gets its row from WrapParent before it is cut into columns.
        if (auto item = AddSplitItem(task.p, task.q, task.direction, *parent, at)) {
            PushRemainder({task.p, task.q, task.direction, parent}, at, task.direction,
                          std::move(item), tasks);
            return true;
        }
        // Has to come between the two tries. The parent may already hold rows, and a column added
        // beside them would mix both kinds. On another round of the loop the wrapper has no
        // children yet and is returned as it is.
        parent = WrapParent(task.p, task.q, parent);
        const int other = 1 - task.direction;
        if (auto item = AddSplitItem(task.p, task.q, other, *parent, at)) {
            PushRemainder({task.p, task.q, other, parent}, at, other, std::move(item), tasks);
            return true;
        }
        switch (ProcessLeafRegion(task.p, task.q, parent)) {
            case Leaf::kSetAside:
                return false;
            case Leaf::kBuilt:
                return true;
            case Leaf::kExtended:
                break;  // split the changed grid again, under the same parent
        }
    }
}

// Sets at to the separator's index, or to -1 with a null result. The item covers the part from p
// to the separator and joins the parent at once, so children follow each other from the top or
// from the left.
std::shared_ptr<Item> GridTableBuilder::AddSplitItem(GridPos p, GridPos q, int direction,
                                                     Item& parent, int& at) {
    std::shared_ptr<Item> item;
    if (direction == 0) {
        at = FindRowSeparator(p, q);
        if (at < 0) {
            return nullptr;
        }
        item = std::make_shared<Row>(Math::Rectangle(grid_.XAt(p.column), grid_.YAt(p.row),
                                                     grid_.XAt(q.column), grid_.YAt(at)));
    } else {
        at = FindColumnSeparator(p, q);
        if (at < 0) {
            return nullptr;
        }
        item = std::make_shared<Column>(Math::Rectangle(grid_.XAt(p.column), grid_.YAt(p.row),
                                                        grid_.XAt(at), grid_.YAt(q.row)));
    }
    parent.AddChild(item);
    return item;
}

void GridTableBuilder::PushRemainder(const Task& task, int at, int direction,
                                     std::shared_ptr<Item> item, std::vector<Task>& tasks) {
    // The rest goes on the stack first, so the part under the new item is split before it.
    if (direction == 0) {
        // Both parts keep the separator as a border, unlike the parts in
        // GridRegionSplitter::Split: rows 4 to 0 cut at 3 give 4 to 3 for the new item and 3 to 0
        // for the rest. The rest keeps its direction, and the new item starts with the other one.
        tasks.push_back({Clamp({at, task.p.column}), task.q, 0, task.parent});
        tasks.push_back({task.p, Clamp({at, task.q.column}), 1, std::move(item)});
    } else {
        tasks.push_back({Clamp({task.p.row, at}), task.q, 1, task.parent});
        tasks.push_back({task.p, Clamp({task.q.row, at}), 0, std::move(item)});
    }
}

// Looks from the top for a line that joins the left border to the right one. The border rows are
// not tried, so a rectangle one step high has no row separator.
int GridTableBuilder::FindRowSeparator(GridPos p, GridPos q) const {
    for (int i = p.row - 1; i > q.row; --i) {
        const GridNode& left = grid_.NodeAt(i, p.column);
        const GridNode& right = grid_.NodeAt(i, q.column);
        if (left.IsEmpty() || right.IsEmpty() || !left.HasArm(Right) || !right.HasArm(Left)) {
            continue;
        }
        bool crosses = true;
        for (int j = p.column + 1; j < q.column && crosses; ++j) {
            const GridNode& node = grid_.NodeAt(i, j);
            // A line may pass an empty position without a junction, so only a node that lacks the
            // arm to the right breaks it.
            crosses = node.IsEmpty() || node.HasArm(Right);
        }
        if (crosses) {
            return i;
        }
    }
    return -1;
}

// The same search for columns, from the left: the top and bottom nodes need arms inward, and a
// node between them must have an arm down.
int GridTableBuilder::FindColumnSeparator(GridPos p, GridPos q) const {
    for (int i = p.column + 1; i < q.column; ++i) {
        const GridNode& top = grid_.NodeAt(p.row, i);
        const GridNode& bottom = grid_.NodeAt(q.row, i);
        if (top.IsEmpty() || bottom.IsEmpty() || !top.HasArm(Down) || !bottom.HasArm(Up)) {
            continue;
        }
        bool crosses = true;
        for (int j = p.row - 1; j > q.row && crosses; --j) {
            const GridNode& node = grid_.NodeAt(j, i);
            crosses = node.IsEmpty() || node.HasArm(Down);
        }
        if (crosses) {
            return i;
        }
    }
    return -1;
}

std::shared_ptr<Item> GridTableBuilder::WrapParent(GridPos p, GridPos q,
                                                   std::shared_ptr<Item> parent) {
    if (parent->GetChildCount() == 0) {
        return parent;
    }
    // The first child shows whether the parent is divided into rows or columns, and the wrapper
    // becomes one more child of that kind, covering all of p to q. A parent without children can
    // still take either kind.
    const Item* first = parent->GetChildren().front().get();
    const Math::Rectangle region(grid_.XAt(p.column), grid_.YAt(p.row), grid_.XAt(q.column),
                                 grid_.YAt(q.row));
    std::shared_ptr<Item> wrapper;
    if (dynamic_cast<const Row*>(first) != nullptr) {
        wrapper = std::make_shared<Row>(region);
    } else if (dynamic_cast<const Column*>(first) != nullptr) {
        wrapper = std::make_shared<Column>(region);
    } else {
        return parent;
    }
    parent->AddChild(wrapper);
    return wrapper;
}

GridTableBuilder::Leaf GridTableBuilder::ProcessLeafRegion(GridPos p, GridPos q,
                                                           const std::shared_ptr<Item>& parent) {
    const bool isTable = parent.get() == table_;
    // A rectangle one step high or wide has no inner nodes, so there is no line to complete and
    // nothing to search. If it is the whole table, only its frame is kept and no cell is made.
    if (p.row - q.row == 1 || q.column - p.column == 1) {
        if (isTable) {
            CopyGridFrame(setAside_.emplace_back(), grid_, p, q);
            return Leaf::kSetAside;
        }
        BuildCell(grid_, p, q, lines_, fills_, parent);
        return Leaf::kBuilt;
    }
    const auto [a, b] = ShrinkRegion(p, q);
    // A line that leaves the border but is no separator is taken as an unfinished line of this
    // table. If nothing can be completed, the rectangle stays one cell.
    if (HasInwardEdge(p, q)) {
        if (CompleteOneLine(a, b, p, q)) {
            return Leaf::kExtended;
        }
        BuildCell(grid_, p, q, lines_, fills_, parent);
        return Leaf::kBuilt;
    }
    // No border node points inward here, so the inner nodes are treated as a grid of their own.
    // ExtractSubGrid copies them, and later changes do not reach grid_.
    RulingGrid inner;
    ExtractSubGrid(inner, grid_, a, b);
    if (isTable) {
        // This frame merely surrounds other content. Tables found inside go into the list this
        // table would have joined, not into a cell.
        CopyGridFrame(setAside_.emplace_back(), grid_, p, q);
        SearchInside(inner, tables_);
        return Leaf::kSetAside;
    }
    const std::shared_ptr<Cell> cell = BuildCell(grid_, p, q, lines_, fills_, parent);
    SearchInside(inner, cell->nestedTables);
    return Leaf::kBuilt;
}

void GridTableBuilder::SearchInside(RulingGrid& inner, TableList& tables) {
    // FindTablesInGrid leads back here through BuildTable, and this test bounds the depth of that
    // recursion. At the limit the inside is not searched.
    if (nesting_ < kMaxTableNesting) {
        FindTablesInGrid(inner, tables, setAside_, fills_, lines_, nesting_ + 1);
    }
}

// Moves each pair of sides inward by one where there is room: rows 4 to 0 become 3 to 1, rows 2 to
// 0 become the single row 1, and rows 1 to 0 stay.
std::pair<GridPos, GridPos> GridTableBuilder::ShrinkRegion(GridPos p, GridPos q) {
    GridPos a = p;
    GridPos b = q;
    if (p.row - q.row > 1) {
        a.row = p.row - 1;
        b.row = q.row + 1;
    }
    if (q.column - p.column > 1) {
        a.column = p.column + 1;
        b.column = q.column - 1;
    }
    return {a, b};
}

// One arm at one end is enough here, whereas a separator needs both ends. The corners are not
// looked at, since their arms run along the border.
bool GridTableBuilder::HasInwardEdge(GridPos p, GridPos q) const {
    for (int i = p.column + 1; i < q.column; ++i) {
        const GridNode& top = grid_.NodeAt(p.row, i);
        const GridNode& bottom = grid_.NodeAt(q.row, i);
        if ((!top.IsEmpty() && top.HasArm(Down)) || (!bottom.IsEmpty() && bottom.HasArm(Up))) {
            return true;
        }
    }
    for (int i = p.row - 1; i > q.row; --i) {
        const GridNode& left = grid_.NodeAt(i, p.column);
        const GridNode& right = grid_.NodeAt(i, q.column);
        if ((!left.IsEmpty() && left.HasArm(Right)) || (!right.IsEmpty() && right.HasArm(Left))) {
            return true;
        }
    }
    return false;
}

// Adds at most one line per call, so that the caller can look for separators again before the next
// one is added.
bool GridTableBuilder::CompleteOneLine(GridPos a, GridPos b, GridPos p, GridPos q) {
    // Ring by ring from the outside in, in a loop; the junction pass starts over from the
    // first inner ring when the corner pass found nothing.
    bool cornerPass = true;
    while (true) {
        for (int c = a.column; c <= b.column; ++c) {
            for (Direction d : kAllDirections) {
                if (TryExtendAt({a.row, c}, d, p, q, cornerPass) ||
                    TryExtendAt({b.row, c}, d, p, q, cornerPass)) {
                    return true;
                }
            }
        }
        for (int r = a.row; r >= b.row; --r) {
            for (Direction d : kAllDirections) {
                if (TryExtendAt({r, a.column}, d, p, q, cornerPass) ||
                    TryExtendAt({r, b.column}, d, p, q, cornerPass)) {
                    return true;
                }
            }
        }
        GridPos inA = a;
        GridPos inB = b;
        // A dimension with nothing left inside stays as it is. From rows 5 to 1 and columns 1 to 4
        // the rings go on to rows 4 to 2 and columns 2 to 3, then to row 3 and columns 2 to 3, and
        // end there.
        if (a.row - b.row >= 2) {
            inA.row = a.row - 1;
            inB.row = b.row + 1;
        }
        if (b.column - a.column >= 2) {
            inA.column = a.column + 1;
            inB.column = b.column - 1;
        }
        if (inA == a && inB == b) {
            if (!cornerPass) {
                return false;
            }
            cornerPass = false;
            // The corners have moved to the middle by now, so the first ring is worked out again
            // from p and q.
            std::tie(a, b) = ShrinkRegion(p, q);
            continue;
        }
        a = inA;
        b = inB;
    }
}

bool GridTableBuilder::TryExtendAt(GridPos at, Direction d, GridPos p, GridPos q, bool cornerPass) {
    const GridNode& node = grid_.NodeAt(at);
    if (node.IsEmpty()) {
        return false;
    }
    if (cornerPass) {
        // A corner has two arms that are not in line. With arms right and down and d as right, the
        // line is continued to the left and the corner becomes a junction of three arms. Two arms
        // in line fail this test for each d.
        if (node.ArmCount() != 2 || !node.HasArm(d) || node.HasArm(Opposite(d))) {
            return false;
        }
        ExtendLine(at, Opposite(d), p, q);
        return true;
    }
    // Three arms leave one direction open, and d has to be that one. The new arm makes the node a
    // full crossing.
    if (node.ArmCount() != 3 || node.HasArm(d)) {
        return false;
    }
    ExtendLine(at, d, p, q);
    return true;
}

void GridTableBuilder::ExtendLine(GridPos start, Direction d, GridPos p, GridPos q) {
    const GridPos end = FindNextStop(grid_, start, d, p, q);
    if (grid_.NodeAt(end).IsEmpty()) {
        // The new line ends on a crossing line that has no junction there yet.
        const Direction b = RotateLeft(d);
        const Direction c = Opposite(b);
        GridPos first;
        GridPos second;
        // For a line going right these are the nodes above and below its end. If either is not
        // found, the end gets only the arm back to the start.
        if (FindNeighbourNode(grid_, end, b, first) && FindNeighbourNode(grid_, end, c, second)) {
            GridNode& crossing = grid_.NodeAt(end);
            // The first neighbour lies on side b, so its arm towards the end is c, and the reverse
            // holds for the second. The junction's arms are inferred only if the crossing line is
            // inferred on both sides.
            if (grid_.NodeAt(first).HasInferredArm(c) && grid_.NodeAt(second).HasInferredArm(b)) {
                crossing.AddInferredArm(b);
                crossing.AddInferredArm(c);
            } else {
                crossing.SetArm(b);
                crossing.SetArm(c);
            }
        }
    }
    // Both ends get an arm, because the separator search reads the line from either border. They
    // are inferred arms, which keeps them apart from drawn ones.
    grid_.NodeAt(start).AddInferredArm(d);
    grid_.NodeAt(end).AddInferredArm(Opposite(d));
}

void FindTablesInGrid(RulingGrid& grid, TableList& tables, std::vector<RulingGrid>& setAside,
                      const FilledAreaQueue& fills, const RulingLines& lines, int nesting) {
    std::vector<RulingGrid> regions;
    // The regions are copies, so closing them and completing lines leaves the caller's grid
    // unchanged. Tables are appended in the order of the regions, upper before lower.
    SplitGridRegions(grid, regions);
    for (RulingGrid& region : regions) {
        // Comes before the builder, which completes inner lines but has no step that closes the
        // border.
        CloseGridFrame(region);
        GridTableBuilder(region, tables, setAside, fills, lines, nesting).BuildTable();
    }
}

}  // namespace Core
