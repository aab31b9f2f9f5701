#pragma once

#include <vector>

#include "engine/analysis/tables/grid_node.h"

namespace Core {

class VectorImageWrapper;

// The ruling of one wrapper as node lists, appended: its segments, its lone points, then its
// rectangles and its stroke boxes.
void ExtractLineNodes(const VectorImageWrapper& wrapper, std::vector<LineNodeList>& lists);

}  // namespace Core
