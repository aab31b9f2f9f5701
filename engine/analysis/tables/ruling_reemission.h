#pragma once

#include <memory>
#include <vector>

#include "engine/analysis/tables/ruling_grid.h"
#include "engine/analysis/tables/table_items.h"

namespace Core {

class PageElementSequence;
class VectorImage;

// A straight piece of a grid's frame between two nodes of one row or column.
struct GridSegment {
    GridPos from;
    GridPos to;

    bool operator==(const GridSegment&) const = default;
};

// Gives the ruling of the paths that tables use, but that no table kept, paths of its own:
// every released line of a used path, and each used path's share of the frames of refused
// regions. Each new path copies its source's graphics state and stands just before it.
void ReemitTableRuling(PageElementSequence& content, const TableList& tables,
                       const std::vector<ReleasedLine>& released,
                       const std::vector<RulingGrid>& refusedFrames);

// Inserts element just before target, searching marked-content and plain sequences (not
// text, images or forms). False, and element left alone, when target is not found.
bool InsertBeforeElement(PageElementSequence& sequence, const PageElement* target,
                         std::unique_ptr<PageElement>& element);
void MakeReleasedLinePath(PageElementSequence& content, const ReleasedLine& line);
void EmitGridFrame(PageElementSequence& content, const RulingGrid& grid, PageElement* target);

// The runs of the target's ruling along one side of the grid, walked clockwise.
void CollectTopBorder(std::vector<GridSegment>& segments, const RulingGrid& grid,
                      PageElement* target);
void CollectRightBorder(std::vector<GridSegment>& segments, const RulingGrid& grid,
                        PageElement* target);
void CollectBottomBorder(std::vector<GridSegment>& segments, const RulingGrid& grid,
                         PageElement* target);
void CollectLeftBorder(std::vector<GridSegment>& segments, const RulingGrid& grid,
                       PageElement* target);
// The segments as one path in the target's space and graphics state; null when the target's
// matrix cannot be inverted.
std::unique_ptr<VectorImage> MakeGridSegmentsPath(const RulingGrid& grid, const VectorImage& target,
                                                  const std::vector<GridSegment>& segments);

}  // namespace Core
