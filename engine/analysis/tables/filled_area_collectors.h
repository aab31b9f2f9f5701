#pragma once

#include <vector>

#include "engine/analysis/tables/filled_area.h"
#include "engine/analysis/tables/grid_node.h"

namespace Core {

class VectorImageWrapper;

// The areas a path paints directly: its stroke boxes in the stroke colour, and for a filled
// path its rectangles in the fill colour. A colour the path lacks records nothing.
void CollectRectangleFills(const VectorImageWrapper& wrapper, FilledAreaQueue& queue);
// For a filled path with segments: the closed cells of the grid of its own ruling, in the fill
// colour. `lists` are the path's line-node lists.
void CollectGridCellFills(const VectorImageWrapper& wrapper, const std::vector<LineNodeList>& lists,
                          FilledAreaQueue& queue);

}  // namespace Core
