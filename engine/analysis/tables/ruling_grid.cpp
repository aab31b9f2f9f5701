#include "engine/analysis/tables/ruling_grid.h"

#include <algorithm>

namespace Core {

bool RulingGrid::Contains(GridPos pos) const {
    return pos.row >= 0 && pos.row < RowCount() && pos.column >= 0 &&
           pos.column < static_cast<int>(nodes[static_cast<std::size_t>(pos.row)].size());
}

void RulingGrid::Clear() {
    xs.clear();
    ys.clear();
    nodes.clear();
}

void RulingGrid::CollectAllElements(ElementRefSet& set) const {
    for (const auto& row : nodes) {
        for (const GridNode& node : row) {
            set.insert(node.elements.begin(), node.elements.end());
        }
    }
}

void RulingGrid::CollectFrameElements(GridPos topLeft, GridPos bottomRight,
                                      ElementRefSet& set) const {
    auto add = [&](int row, int column) {
        const GridElementSet& elements = NodeAt(row, column).elements;
        set.insert(elements.begin(), elements.end());
    };
    for (int r = topLeft.row; r >= bottomRight.row; --r) {
        add(r, topLeft.column);
        add(r, bottomRight.column);
    }
    for (int c = topLeft.column + 1; c < bottomRight.column; ++c) {
        add(topLeft.row, c);
        add(bottomRight.row, c);
    }
}

// Both lookups bisect for the only candidate the upward (downward) scan can answer: columns
// are strictly ascending, so the first i with xs[i] + 1 >= x is the first whose interval can
// hold x. The sum is rounded to float as the scan would round it.
int RulingGrid::ColumnOf(float x) const {
    const auto it = std::partition_point(
        xs.begin(), xs.end(), [x](float v) { return static_cast<float>(v + GridTolerance) < x; });
    if (it == xs.end() || !(*it <= x)) {
        return -1;
    }
    return static_cast<int>(it - xs.begin());
}

int RulingGrid::RowOf(float y) const {
    // The last i with ys[i] - 1 <= y, scanning from the top.
    const auto it = std::partition_point(
        ys.begin(), ys.end(), [y](float v) { return static_cast<float>(v - GridTolerance) <= y; });
    if (it == ys.begin()) {
        return -1;
    }
    const auto i = static_cast<int>(it - ys.begin()) - 1;
    if (!(y <= ys[static_cast<std::size_t>(i)])) {
        return -1;
    }
    return i;
}

}  // namespace Core
