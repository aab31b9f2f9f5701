/*
 * Turns the vector images of one group into tables along a fixed chain: line nodes and fills from
 * the elements, one grid from the nodes, regions from the grid, tables from the closed regions.
 * Fills and rulings are gathered for the whole group first and then shared by the table builders
 * of its regions. The released lines go from the grid building through the repair of dead ends to
 * the re-emission at the end, which also gets what the builders put into the refused list.
 */
#include "engine/analysis/tables/base_table_regions.h"

#include <cmath>

#include "engine/analysis/tables/dead_end_repair.h"
#include "engine/analysis/tables/element_rulings.h"
#include "engine/analysis/tables/filled_area_collectors.h"
#include "engine/analysis/tables/grid_regions.h"
#include "engine/analysis/tables/grid_table_builder.h"
#include "engine/analysis/tables/line_node_extraction.h"
#include "engine/analysis/tables/ruling_grid_builder.h"
#include "engine/analysis/tables/ruling_reemission.h"
#include "engine/analysis/tables/text_store_index.h"

namespace Core {

namespace {

// False for infinities as well as for NaN.
bool Finite(const Math::Point& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

bool Finite(const Math::Rectangle& r) {
    return std::isfinite(r.left) && std::isfinite(r.bottom) && std::isfinite(r.right) &&
           std::isfinite(r.top);
}

// Whether every coordinate of the wrapper's geometry is finite: snapping a NaN to the grid
// finds no line.
bool HasFiniteGeometry(const VectorImageWrapper& wrapper) {
    const VectorImageGeometry& g = wrapper.geometry;
    for (const Math::Segment& s : g.segments) {
        if (!Finite(s.start) || !Finite(s.end)) {
            return false;
        }
    }
    for (const Math::Point& p : g.points) {
        if (!Finite(p)) {
            return false;
        }
    }
    for (const auto* boxes : {&g.rectangles, &g.strokeBoxes}) {
        for (const Math::Rectangle& r : *boxes) {
            if (!Finite(r)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

// Both early returns come before the first use of `tables` and `content`, so a group without line
// nodes or without grid rows leaves them as they were.
void FindBaseTableRegions(ElementLayer group, TableList& tables, PageElementSequence& content,
                          const std::vector<TextGroupMap>& text) {
    std::vector<const VectorImageWrapper*> elements;
    std::vector<LineNodeList> lists;
    FilledAreaQueue fills;
    for (const auto& wrapper : group) {
        if (!HasFiniteGeometry(*wrapper)) {
            continue;
        }
        // Plain pointers are enough, as `group` holds the wrappers for the whole call. A wrapper
        // left out above is missing here too, so it adds no rulings later.
        elements.push_back(wrapper.get());
        std::vector<LineNodeList> own;
        ExtractLineNodes(*wrapper, own);
        CollectRectangleFills(*wrapper, fills);
        // Reads this wrapper's own nodes, so it has to run before they are moved into the common
        // lists.
        CollectGridCellFills(*wrapper, own, fills);
        lists.insert(lists.end(), std::make_move_iterator(own.begin()),
                     std::make_move_iterator(own.end()));
    }
    if (lists.empty()) {
        return;
    }
    std::vector<ReleasedLine> released;
    RulingGrid grid;
    BuildRulingGrid(grid, lists, released, true);
    if (grid.RowCount() == 0) {
        return;
    }
    RulingLines lines;
    for (const VectorImageWrapper* wrapper : elements) {
        AddElementRulings(lines, *wrapper, grid);
    }
    std::vector<RulingGrid> regions;
    SplitGridRegions(grid, regions);
    const PhraseStoresByTop index = IndexTextStores(text);
    std::vector<RulingGrid> refused;
    for (RulingGrid& region : regions) {
        RepairDeadEnds(region, released, index);
        RemoveEmptyColumns(region);
        RemoveEmptyRows(region);
        CloseGridFrame(region);
        // Asked after repair, trimming and framing, since these work on the region itself; one
        // that is still open gets no table.
        if (IsClosedGrid(region)) {
            GridTableBuilder(region, tables, refused, fills, lines).BuildTable();
        }
    }
    ReemitTableRuling(content, tables, released, refused);
}

}  // namespace Core
