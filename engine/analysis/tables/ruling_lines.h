#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <span>
#include <vector>

#include "engine/analysis/tables/border_params.h"
#include "engine/analysis/tables/ruling_grid.h"
#include "engine/base/geometry/rectangle.h"
#include "engine/base/geometry/segment.h"

namespace Core {

class VectorImage;

// One straight piece of ruling: x of a vertical piece or y of a horizontal one, its extent
// along the line (from <= to) and the order it was drawn in (0 for fillers).
struct Border {
    int32_t order = 0;
    BorderParams params;
    float position = 0.0f;
    float from = 0.0f;
    float to = 0.0f;

    Border() = default;
    // The ends in either order.
    Border(const BorderParams& p, int32_t drawOrder, float at, float end1, float end2)
        : order(drawOrder),
          params(p),
          position(at),
          from(end1 < end2 ? end1 : end2),
          to(end1 < end2 ? end2 : end1) {}

    bool operator==(const Border& o) const {
        return order == o.order && params == o.params && position == o.position && from == o.from &&
               to == o.to;
    }
};

// The ruling of one table region, snapped to its grid: vertical pieces by x then start,
// horizontal ones from the top down, then by start. Equal pieces keep their insertion order.
class RulingLines {
public:
    using Less = std::function<bool(const Border&, const Border&)>;
    using Set = std::multiset<Border, Less>;

    RulingLines();

    Set vertical;
    Set horizontal;
};

// The line of a path element: present with its stroke or fill colour and its width through the
// element's matrix. `strokeAsFill` takes the fill colour for a plain stroke (S). Without an
// element, or a colour to take, the params are absent.
BorderParams MakeBorderParams(const VectorImage* element, bool strokeAsFill);

// What one element's ruling adds, snapped to the grid; `order` is its drawing order. A
// coordinate on no grid line throws std::out_of_range.
void AddSegments(RulingLines& lines, std::span<const Math::Segment> segments,
                 const VectorImage* element, int32_t order, const RulingGrid& grid);
void AddRectangles(RulingLines& lines, std::span<const Math::Rectangle> rectangles,
                   const VectorImage* element, int32_t order, const RulingGrid& grid);
void AddRectangleSides(RulingLines& lines, const Math::Rectangle& rectangle,
                       const VectorImage* element, int32_t order, const RulingGrid& grid);
// Inside a rectangle filled with f, B or b: the runs of line marks that the grid's nodes
// carry become pieces with the fill's params.
void AddMarkedRulings(RulingLines& lines, const Math::Rectangle& rectangle,
                      const VectorImage* element, int32_t order, const RulingGrid& grid);

// What lies along one cell side from a to b: pieces ordered along the side covering it with no
// gap, the piece drawn last winning each stretch, fillers where nothing is drawn.
std::vector<Border> ResolveVerticalSide(const RulingLines& lines, float x, float y1, float y2);
std::vector<Border> ResolveHorizontalSide(const RulingLines& lines, float y, float x1, float x2);
std::vector<Border> ResolveSide(const RulingLines::Set& set, float position, float a, float b);

// An uncovered stretch of a side, (lo, hi).
struct Interval {
    float lo;
    float hi;
};
// Clips s to the first uncovered interval it meets and takes that part out of `uncovered`;
// true when it claimed anything.
bool ClaimUncovered(std::vector<Interval>& uncovered, Border& s);
// Fills the gaps of a side with fillers and merges touching pieces of equal params.
void CompleteSide(std::vector<Border>& result, float position, float a, float b);

}  // namespace Core
