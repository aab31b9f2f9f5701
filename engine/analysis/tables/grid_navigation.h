#pragma once

#include "engine/analysis/tables/direction.h"
#include "engine/analysis/tables/ruling_grid.h"

namespace Core {

// The position next to pos towards d; false, and out untouched, at the grid's border.
bool StepPos(const RulingGrid& grid, GridPos pos, Direction d, GridPos& out);

// Walks from pos towards d to the first non-empty node and writes its position; the answer is
// whether that node's ruling points back (has the arm opposite to d). Without a node before
// the border: false, out untouched.
bool FindNeighbourNode(const RulingGrid& grid, GridPos pos, Direction d, GridPos& out);

// How far a new line from pos towards d may run inside the rectangle before it meets a node
// or crosses ruling: the first such position strictly between pos and the rectangle's edge,
// else the edge. The other index is pos's.
GridPos FindNextStop(const RulingGrid& grid, GridPos pos, Direction d, GridPos topLeft,
                     GridPos bottomRight);

}  // namespace Core
