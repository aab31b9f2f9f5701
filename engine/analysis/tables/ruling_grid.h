#pragma once

#include <cstddef>
#include <vector>

#include "engine/analysis/tables/element_ref_set.h"
#include "engine/analysis/tables/grid_node.h"

namespace Core {

class PageElement;

// Coordinates closer than this share a column or a row.
inline constexpr float GridTolerance = 1.0f;

// A grid position: row 0 is the lowest. A rectangle of positions is given by its top-left
// {highest row, lowest column} and bottom-right {lowest row, highest column}, both inclusive.
struct GridPos {
    int row = 0;
    int column = 0;

    bool operator==(const GridPos&) const = default;
};

// A piece of ruling that belongs to no kept grid: from (x1, y1) to (x2, y2), a lone point
// when both ends are equal.
struct ReleasedLine {
    float x1 = 0.0f;
    float y1 = 0.0f;
    float x2 = 0.0f;
    float y2 = 0.0f;
    PageElement* element = nullptr;

    bool operator==(const ReleasedLine&) const = default;
};

// The ruling of a group of page elements as a matrix of nodes on every pair of its distinct
// x and y coordinates, in page units with y upwards. Every index is checked: one outside the
// grid throws std::out_of_range.
struct RulingGrid {
    std::vector<float> xs;  // strictly ascending
    std::vector<float> ys;  // strictly ascending, row 0 lowest
    std::vector<std::vector<GridNode>> nodes;

    int RowCount() const { return static_cast<int>(nodes.size()); }
    // The size of row 0; 0 without rows.
    int ColumnCount() const { return nodes.empty() ? 0 : static_cast<int>(nodes[0].size()); }
    bool Contains(GridPos pos) const;

    GridNode& NodeAt(int row, int column) { return nodes.at(Index(row)).at(Index(column)); }
    const GridNode& NodeAt(int row, int column) const {
        return nodes.at(Index(row)).at(Index(column));
    }
    GridNode& NodeAt(GridPos pos) { return NodeAt(pos.row, pos.column); }
    const GridNode& NodeAt(GridPos pos) const { return NodeAt(pos.row, pos.column); }

    void Clear();
    float XAt(int column) const { return xs.at(Index(column)); }
    float YAt(int row) const { return ys.at(Index(row)); }

    void CollectAllElements(ElementRefSet& set) const;
    // The elements of the outer ring of the rectangle: both side columns row by row from the
    // top, then the top and bottom rows between them.
    void CollectFrameElements(GridPos topLeft, GridPos bottomRight, ElementRefSet& set) const;

    // The first column from the left with xs[i] <= x <= xs[i] + GridTolerance; -1 if none.
    int ColumnOf(float x) const;
    // The first row from the top with ys[i] - GridTolerance <= y <= ys[i]; -1 if none.
    int RowOf(float y) const;

private:
    // Negative indexes become huge ones, so the vector's own check throws.
    static std::size_t Index(int i) { return static_cast<std::size_t>(static_cast<long>(i)); }
};

}  // namespace Core
