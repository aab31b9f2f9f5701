#pragma once

#include <vector>

#include "engine/analysis/tables/phrase_stores_by_top.h"
#include "engine/analysis/tables/ruling_grid.h"

namespace Core {

// Closes each dead end of a region (a node with one arm) into a cell round text beside it, or
// removes the dangling ruling chain by chain, reporting every removed piece in `released`.
// Nodes are visited row by row from the bottom, left to right; a repair is seen by the nodes
// visited after it.
void RepairDeadEnds(RulingGrid& grid, std::vector<ReleasedLine>& released,
                    const PhraseStoresByTop& index);

// Tries the cell on the dead end's left side, then on its right (seen along its arm).
bool CloseDeadEndCell(RulingGrid& grid, GridPos pos, const PhraseStoresByTop& index);
// Closes the unit cell from p along `arm` and towards `side` when a text box lies inside it.
bool CloseCellAroundText(RulingGrid& grid, GridPos p, Direction arm, Direction side,
                         const PhraseStoresByTop& index);
// Removes a node with at most one arm and the chain of ruling it ends, up to the first node
// that keeps two arms.
void PruneDeadEnd(RulingGrid& grid, int row, int column, std::vector<ReleasedLine>& released);

}  // namespace Core
