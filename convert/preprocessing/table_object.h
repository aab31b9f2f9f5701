#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/geometry/rectangle.h"

namespace Converter::Preprocessing {

// One side of a cell's border. Sides are numbered 0 left, 1 top, 2 right, 3 bottom.
struct CellBorderSide {
    // As the recognised table gives it: 0xRRGGBB.
    int32_t colour = 0;
    // In output units.
    float width = 0.0f;
    bool present = false;
};

// A cell of a converted table: its border, fill, spans and the text objects of its text.
template <class TextObjectT>
struct Cell {
    std::array<CellBorderSide, 4> borders{};
    bool hasFill = false;
    // 0xRRGGBB.
    int32_t fillColour = 0;
    int32_t rowSpan = 1;
    int32_t columnSpan = 1;
    // Word documents only: 1 starts a vertically merged run of cells, 2 continues one.
    int32_t verticalMerge = 0;
    // Sorted from the lowest on the page to the highest.
    std::vector<std::shared_ptr<TextObjectT>> textObjects;
};

// Where a recognised cell lies in the grid: rows from firstRow up to endRow, columns from
// firstColumn up to endColumn, not included; an edge not found gives the size of its edge list.
struct CellPosition {
    int32_t firstRow = 0;
    int32_t endRow = 0;
    int32_t firstColumn = 0;
    int32_t endColumn = 0;
};

// The grid of a converted table in output coordinates (y growing downward): the edges of all
// its cells, ascending, and a matrix of cell records, null where no cell starts.
template <class TextObjectT>
class TableObject : public std::enable_shared_from_this<TableObject<TextObjectT>> {
public:
    using CellRecord = Cell<TextObjectT>;

    // `bounds` has its upper edge, the smaller y, in its top.
    explicit TableObject(const Math::Rectangle& bounds) : rectangle(bounds) {}
    virtual ~TableObject() = default;
    TableObject(const TableObject&) = delete;
    TableObject& operator=(const TableObject&) = delete;

    Math::Rectangle rectangle;
    // The edges less one: -1 for a table without cells.
    int32_t rowCount = 0;
    int32_t columnCount = 0;
    std::vector<float> rowEdges;
    std::vector<float> columnEdges;
    std::vector<std::vector<std::shared_ptr<CellRecord>>> cells;
};

}  // namespace Converter::Preprocessing
