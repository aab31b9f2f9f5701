/*
 * Turns one path's geometry into coloured areas at the back of the caller's queue. One collector
 * copies what the path paints directly; the other rebuilds a ruling grid from the path's line
 * nodes and takes the cells found in it. Both dereference the wrapper's element at once, so it
 * must be set.
 */
#include "engine/analysis/tables/filled_area_collectors.h"

#include "engine/analysis/tables/dead_end_repair.h"
#include "engine/analysis/tables/grid_cells.h"
#include "engine/analysis/tables/grid_regions.h"
#include "engine/analysis/tables/ruling_grid_builder.h"
#include "engine/analysis/tables/vector_image_wrapper.h"
#include "engine/page/elements/vector_image.h"
#include "engine/render/colour/color.h"

namespace Core {

namespace {

// A range test, so it relies on the fill operators staying contiguous in the enum.
bool IsFilled(const VectorImage& path) {
    const int32_t op = path.GetPaintOperation();
    return op >= VectorImage::Fill && op <= VectorImage::CloseEvenOddFillStroke;
}

int32_t Rgb(const Color& colour) {
    return static_cast<int32_t>(colour.ToRGB(0) & 0xFFFFFFu);
}

}  // namespace

void CollectRectangleFills(const VectorImageWrapper& wrapper, FilledAreaQueue& queue) {
    const VectorImage& path = *wrapper.element;
    if (path.params.strokeColor) {
        const int32_t stroke = Rgb(*path.params.strokeColor);
        for (const Math::Rectangle& box : wrapper.geometry.strokeBoxes) {
            queue.emplace_back(box, stroke);
        }
    }
    if (IsFilled(path) && !wrapper.geometry.rectangles.empty() && path.params.fillColor) {
        const int32_t fill = Rgb(*path.params.fillColor);
        for (const Math::Rectangle& r : wrapper.geometry.rectangles) {
            queue.emplace_back(r, fill);
        }
    }
}

void CollectGridCellFills(const VectorImageWrapper& wrapper, const std::vector<LineNodeList>& lists,
                          FilledAreaQueue& queue) {
    const VectorImage& path = *wrapper.element;
    if (!IsFilled(path) || wrapper.geometry.segments.empty() || !path.params.fillColor) {
        return;
    }
    std::vector<ReleasedLine> released;
    RulingGrid grid;
    // Building comes first because it fills `released`, which the repair takes. Empty columns and
    // rows must go before the cell search: links join adjacent positions only, so an empty column
    // between two nodes would hide the line joining them.
    BuildRulingGrid(grid, lists, released, false);
    RepairDeadEnds(grid, released, PhraseStoresByTop());
    RemoveEmptyColumns(grid);
    RemoveEmptyRows(grid);
    if (grid.RowCount() == 0) {
        return;
    }
    // All three modes fill one set, so a cell found by each is queued once, and the queue receives
    // the cells in reading order.
    GridCellSet cells;
    for (int mode = 0; mode < 3; ++mode) {
        FindGridCells(grid, cells, mode);
    }
    const int32_t fill = Rgb(*path.params.fillColor);
    for (const Math::Rectangle& cell : cells) {
        queue.emplace_back(cell, fill);
    }
}

}  // namespace Core
