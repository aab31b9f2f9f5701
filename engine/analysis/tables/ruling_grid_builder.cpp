/*
 * Turns lists of points from ruling into a grid of nodes whose arms tell which ways a line leaves
 * them. BuildRulingGrid runs the steps on one shared grid: sorted coordinates first, then nodes
 * sized from them, arms, elements and finally the release of points without arms. Each step needs
 * the one before, because points find their row and column through the finished coordinates. The
 * order of the lists matters too: a segment or point joins only to what has been drawn before it.
 */
#include "engine/analysis/tables/ruling_grid_builder.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/analysis/tables/grid_navigation.h"

namespace Core {

namespace {

// One bad coordinate rejects the whole list. A NaN compares false with everything, which would
// break the ordering that the sets in CollectGridCoordinates depend on.
bool IsFinite(const LineNodeList& list) {
    return std::all_of(list.begin(), list.end(), [](const LineNode& n) {
        return std::isfinite(n.point.x) && std::isfinite(n.point.y);
    });
}

GridPos PosOf(const RulingGrid& grid, const Math::Point& p) {
    return {grid.RowOf(p.y), grid.ColumnOf(p.x)};
}

// The segments of a list: consecutive pairs, and a rectangle's closing side.
template <typename F>
void ForEachSegment(const LineNodeList& list, F&& f) {
    for (std::size_t i = 1; i < list.size(); ++i) {
        f(list[i - 1].point, list[i].point);
    }
    // The count alone decides: four nodes get a closing side, five do not. It runs from the first
    // node to the last, so DrawGridSegment takes the row or column of the first.
    if (list.size() == 4) {
        f(list[0].point, list[3].point);
    }
}

}  // namespace

RulingGrid& BuildRulingGrid(RulingGrid& grid, const std::vector<LineNodeList>& lists,
                            std::vector<ReleasedLine>& released, bool merge) {
    grid.Clear();
    // Points into `lists` without copying. Empty lists are dropped here, so the later steps may
    // call front() freely.
    std::vector<const LineNodeList*> usable;
    usable.reserve(lists.size());
    for (const LineNodeList& list : lists) {
        if (!list.empty() && IsFinite(list)) {
            usable.push_back(&list);
        }
    }
    CollectGridCoordinates(grid, usable);
    if (merge) {
        MergeCloseCoordinates(grid);
    }
    const std::size_t lines = grid.xs.size() + grid.ys.size();
    // Dividing the budget keeps the product from overflowing, and the max avoids a division by
    // zero when no coordinate was collected. With 3000 rows the quotient is 666, so 667 columns
    // are refused.
    if (grid.xs.size() > kMaxGridNodes / std::max<std::size_t>(grid.ys.size(), 1) ||
        usable.size() > kMaxGridWork / std::max<std::size_t>(lines, 1)) {
        // The coordinates are already filled in, so without this the caller would get rows and
        // columns that have no nodes.
        grid.Clear();
        return grid;
    }
    AllocateGridNodes(grid);
    DrawLineNodeLists(grid, usable);
    AssignNodeElements(grid, usable);
    ReleaseIsolatedNodes(grid, released);
    return grid;
}

void CollectGridCoordinates(RulingGrid& grid, const std::vector<const LineNodeList*>& lists) {
    // The sets sort and drop exact duplicates. Their contents are appended, so the result is
    // ascending only if the grid's vectors start empty, as they do after Clear.
    std::set<float> xs;
    std::set<float> ys;
    for (const LineNodeList* list : lists) {
        for (const LineNode& node : *list) {
            xs.insert(node.point.x);
            ys.insert(node.point.y);
        }
    }
    grid.xs.insert(grid.xs.end(), xs.begin(), xs.end());
    grid.ys.insert(grid.ys.end(), ys.begin(), ys.end());
}

void MergeCloseCoordinates(RulingGrid& grid) {
    // Columns: each cluster keeps its lowest value, and later values compare with it.
    std::vector<float>& xs = grid.xs;
    std::size_t kept = 0;
    for (std::size_t k = 1; k < xs.size(); ++k) {
        // Compares with the kept value, so a chain cannot grow into one wide column: of 0, 0.9,
        // 1.8 and 2.7, 0.9 joins 0, but 1.8 lies beyond 1 and starts a new column that takes 2.7.
        if (!(xs[k] <= static_cast<float>(xs[kept] + GridTolerance))) {
            xs[++kept] = xs[k];
        }
    }
    // With no values, kept + 1 would add a column at 0.
    if (!xs.empty()) {
        xs.resize(kept + 1);
    }
    // Rows, from the top: each cluster keeps its highest value.
    std::vector<float>& ys = grid.ys;
    if (ys.size() > 1) {
        std::size_t top = ys.size() - 1;  // index of the kept value in the compacted tail
        std::size_t write = ys.size() - 1;
        // Compacts towards the end of the vector. `write` never drops below `i`, so no unread
        // value is overwritten. From 0, 0.9, 1.8 and 2.7, 2.7 absorbs 1.8, then 0.9 is kept and
        // absorbs 0; the two leading slots are erased below.
        for (std::size_t i = ys.size() - 1; i-- > 0;) {
            if (!(ys[i] >= static_cast<float>(ys[top] - GridTolerance))) {
                ys[--write] = ys[i];
                top = write;
            }
        }
        ys.erase(ys.begin(), ys.begin() + static_cast<std::ptrdiff_t>(write));
    }
}

void AllocateGridNodes(RulingGrid& grid) {
    grid.nodes.assign(grid.ys.size(), std::vector<GridNode>(grid.xs.size()));
}

void DrawLineNodeLists(RulingGrid& grid, const std::vector<const LineNodeList*>& lists) {
    for (const LineNodeList* list : lists) {
        for (const LineNode& node : *list) {
            // Arms are added to what the position holds, so corners that merged into one column
            // share a node with the arms of both. These arms also supply a segment's inward
            // directions, which DrawGridSegment does not set at its ends.
            grid.NodeAt(PosOf(grid, node.point)).OrArms(node.node.arms);
        }
        if (list->size() == 1) {
            ConnectNodeArms(grid, PosOf(grid, list->front().point), {Left, Right, Up, Down});
            continue;
        }
        ForEachSegment(*list, [&](const Math::Point& a, const Math::Point& b) {
            DrawGridSegment(grid, a, b);
        });
    }
}

void DrawGridSegment(RulingGrid& grid, const Math::Point& a, const Math::Point& b) {
    if (a == b) {
        return;
    }
    if (a.x != b.x) {
        const int c0 = grid.ColumnOf(std::min(a.x, b.x));
        const int c1 = grid.ColumnOf(std::max(a.x, b.x));
        // Ends within one column leave nothing to draw; the nodes keep the arms they were given
        // before.
        if (c0 == c1) {
            return;
        }
        const int r = grid.RowOf(a.y);
        const GridPos left{r, c0};
        const GridPos right{r, c1};
        // An end looks up, down and outwards for older ruling that points at it, which is how a
        // line ending on another becomes a T.
        ConnectNodeArms(grid, left, {Up, Down, Left});
        ConnectNodeArms(grid, right, {Up, Down, Right});
        MarkPassThroughNodes(grid, left, right, false);
        for (int c = c0 + 1; c < c1; ++c) {
            MarkCrossing(grid, {r, c}, true);
        }
        return;
    }
    const int r0 = grid.RowOf(std::min(a.y, b.y));
    const int r1 = grid.RowOf(std::max(a.y, b.y));
    if (r0 == r1) {
        return;
    }
    const int c = grid.ColumnOf(a.x);
    const GridPos bottom{r0, c};
    const GridPos top{r1, c};
    ConnectNodeArms(grid, bottom, {Right, Left, Down});
    ConnectNodeArms(grid, top, {Right, Left, Up});
    MarkPassThroughNodes(grid, bottom, top, true);
    for (int r = r0 + 1; r < r1; ++r) {
        MarkCrossing(grid, {r, c}, false);
    }
}

// The node's own arms change but its neighbours' do not: they must already point here.
void ConnectNodeArms(RulingGrid& grid, GridPos pos, std::initializer_list<Direction> directions) {
    GridNode& node = grid.NodeAt(pos);
    for (Direction d : directions) {
        GridPos found;
        if (FindNeighbourNode(grid, pos, d, found)) {
            node.SetArm(d);
        }
    }
}

void MarkPassThroughNodes(RulingGrid& grid, GridPos from, GridPos to, bool vertical) {
    const Direction d = vertical ? Up : Right;
    const Direction e = vertical ? Down : Left;
    // Ends at `to`, or where no node lies ahead: the ends of a segment whose points differ in
    // both coordinates can leave `to` empty, and the walk never passes it.
    const int limit = vertical ? to.row : to.column;
    GridPos at = from;
    while (true) {
        GridPos next = at;
        // The result is ignored on purpose: `next` is set even when the nearest node has no arm
        // back, and stays at `at` when there is none.
        FindNeighbourNode(grid, at, d, next);
        if (next == at || (vertical ? next.row : next.column) >= limit) {
            return;
        }
        GridNode& node = grid.NodeAt(next);
        node.SetArm(d);
        node.SetArm(e);
        at = next;
    }
}

void MarkCrossing(RulingGrid& grid, GridPos pos, bool verticalTest) {
    const Direction lowSide = verticalTest ? Down : Left;
    const Direction highSide = verticalTest ? Up : Right;
    bool joined = false;
    GridPos found;
    if (FindNeighbourNode(grid, pos, lowSide, found)) {
        grid.NodeAt(pos).SetArm(lowSide);
        joined = true;
    }
    if (FindNeighbourNode(grid, pos, highSide, found)) {
        grid.NodeAt(pos).SetArm(highSide);
        joined = true;
    }
    // Perpendicular ruling on one side is enough. The position then also gets the run's two arms,
    // making a T or a cross; otherwise it stays empty and the line passes over it.
    if (joined) {
        GridNode& node = grid.NodeAt(pos);
        node.SetArm(verticalTest ? Left : Up);
        node.SetArm(verticalTest ? Right : Down);
    }
}

// Runs after all drawing, so an element also reaches nodes that later lines created on its
// segment. The first node's elements stand for the whole list.
void AssignNodeElements(RulingGrid& grid, const std::vector<const LineNodeList*>& lists) {
    for (const LineNodeList* list : lists) {
        const GridElementSet& elements = list->front().node.elements;
        if (list->size() == 1) {
            // A lone point leaves its elements even where no arm exists; that is what
            // ReleaseIsolatedNodes looks for.
            grid.NodeAt(PosOf(grid, list->front().point)).MergeElements(elements);
            continue;
        }
        if (elements.empty()) {
            continue;
        }
        ForEachSegment(*list, [&](const Math::Point& a, const Math::Point& b) {
            for (GridPos pos : CollectNodesOnSegment(grid, a, b)) {
                grid.NodeAt(pos).MergeElements(elements);
            }
        });
    }
}

std::vector<GridPos> CollectNodesOnSegment(const RulingGrid& grid, const Math::Point& a,
                                           const Math::Point& b) {
    const int ca = std::max(grid.ColumnOf(a.x), 0);
    const int ra = std::max(grid.RowOf(a.y), 0);
    const int cb = std::max(grid.ColumnOf(b.x), 0);
    const int rb = std::max(grid.RowOf(b.y), 0);
    std::vector<GridPos> positions;
    // With different rows the walk follows a's column and ignores b's, even for a pair that
    // DrawGridSegment drew along a's row.
    if (ra == rb) {
        for (int c = std::min(ca, cb); c <= std::max(ca, cb); ++c) {
            if (grid.NodeAt(ra, c).arms.any()) {
                positions.push_back({ra, c});
            }
        }
    } else {
        for (int r = std::min(ra, rb); r <= std::max(ra, rb); ++r) {
            if (grid.NodeAt(r, ca).arms.any()) {
                positions.push_back({r, ca});
            }
        }
    }
    return positions;
}

void ReleaseIsolatedNodes(RulingGrid& grid, std::vector<ReleasedLine>& released) {
    for (int r = grid.RowCount() - 1; r >= 0; --r) {
        const int columns = static_cast<int>(grid.nodes[static_cast<std::size_t>(r)].size());
        for (int c = 0; c < columns; ++c) {
            GridNode& node = grid.NodeAt(r, c);
            if (node.arms.any() || node.elements.empty()) {
                continue;
            }
            // Copied first, because Clear empties the node's own set.
            const GridElementSet elements = node.elements;
            node.Clear();
            // The released point takes the grid's coordinates: after merging, a point at x 50.6 in
            // column 50 comes out at 50.
            const float x = grid.XAt(c);
            const float y = grid.YAt(r);
            for (PageElement* element : elements) {
                released.push_back({x, y, x, y, element});
            }
        }
    }
}

}  // namespace Core
