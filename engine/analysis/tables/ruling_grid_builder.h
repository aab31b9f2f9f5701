#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

#include "engine/analysis/tables/grid_node.h"
#include "engine/analysis/tables/ruling_grid.h"

namespace Core {

// A grid of more nodes than this stays empty. A merged grid of a Letter page's ruling has
// under half a million; crafted content with thousands of scattered lines would ask for
// billions.
inline constexpr std::size_t kMaxGridNodes = 2'000'000;
// Drawing a list may walk a whole row and column, so a grid whose lists times its rows and
// columns pass this also stays empty: 100,000 stacked lines in one path would take 10^10 steps.
// A ruled page needs a few million.
inline constexpr std::size_t kMaxGridWork = 50'000'000;

// Builds the grid of a group's ruling: coordinates, nodes, arms, elements, and the lone points
// touching no ruling as released lines (appended to `released`). Lists holding a coordinate
// that is not finite are left out. With `merge`, coordinates within GridTolerance share a
// column (the lowest) or a row (the highest). A grid past either budget stays empty and
// releases nothing.
RulingGrid& BuildRulingGrid(RulingGrid& grid, const std::vector<LineNodeList>& lists,
                            std::vector<ReleasedLine>& released, bool merge);

// The steps of BuildRulingGrid, in its order.
void CollectGridCoordinates(RulingGrid& grid, const std::vector<const LineNodeList*>& lists);
void MergeCloseCoordinates(RulingGrid& grid);
void AllocateGridNodes(RulingGrid& grid);
void DrawLineNodeLists(RulingGrid& grid, const std::vector<const LineNodeList*>& lists);
void AssignNodeElements(RulingGrid& grid, const std::vector<const LineNodeList*>& lists);
void ReleaseIsolatedNodes(RulingGrid& grid, std::vector<ReleasedLine>& released);

// A segment between two points of the grid: horizontal on a's row when the x differ.
void DrawGridSegment(RulingGrid& grid, const Math::Point& a, const Math::Point& b);
// For each direction, the arm when the nearest node that way points back.
void ConnectNodeArms(RulingGrid& grid, GridPos pos, std::initializer_list<Direction> directions);
// The nodes met on the way from `from` towards `to` get the run's two arms.
void MarkPassThroughNodes(RulingGrid& grid, GridPos from, GridPos to, bool vertical);
// Joins an empty position of a segment to perpendicular ruling that points at it.
void MarkCrossing(RulingGrid& grid, GridPos pos, bool verticalTest);
// Positions with arms on the segment from a to b; the row indexes decide its direction.
std::vector<GridPos> CollectNodesOnSegment(const RulingGrid& grid, const Math::Point& a,
                                           const Math::Point& b);

}  // namespace Core
