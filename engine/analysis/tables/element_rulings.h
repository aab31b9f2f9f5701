#pragma once

#include "engine/analysis/tables/ruling_grid.h"
#include "engine/analysis/tables/ruling_lines.h"

namespace Core {

class VectorImageWrapper;

// Everything one wrapper's ruling adds to a region's lines, snapped to the grid: its segments,
// rectangles and stroke boxes, drawn in the order of its id.
void AddElementRulings(RulingLines& lines, const VectorImageWrapper& wrapper,
                       const RulingGrid& grid);

}  // namespace Core
