/*
 * Gathers the lines that path elements draw around table cells and works out what lies along a
 * cell side. The Add functions snap segments, rectangle sides and marked runs to the grid and put
 * them into two ordered sets. ResolveSide then reads one set: pieces on the requested line claim
 * uncovered stretches, the last drawn first, and CompleteSide closes the gaps. Snapping has to
 * come first, because the lookup compares positions for exact equality.
 */
#include "engine/analysis/tables/ruling_lines.h"

#include <algorithm>
#include <limits>

#include "engine/analysis/tables/direction.h"
#include "engine/page/elements/vector_image.h"
#include "engine/render/colour/color.h"

namespace Core {

namespace {

// Pieces that share an x sit next to each other in the set, which lets ResolveSide read one line
// as a contiguous range.
bool VerticalLess(const Border& a, const Border& b) {
    if (a.position != b.position) {
        return a.position < b.position;
    }
    return a.from < b.from;
}

// The position test is reversed so that a larger y sorts first; the starts still ascend.
bool HorizontalLess(const Border& a, const Border& b) {
    if (a.position != b.position) {
        return a.position > b.position;
    }
    return a.from < b.from;
}

// Going through the column index turns nearby values such as 0.4 and 0 into the very same float,
// so they can be compared with == later.
float SnapX(const RulingGrid& grid, float x) {
    return grid.XAt(grid.ColumnOf(x));
}
float SnapY(const RulingGrid& grid, float y) {
    return grid.YAt(grid.RowOf(y));
}

bool IsMarkedFill(const VectorImage* element) {
    if (element == nullptr) {
        return false;
    }
    const int32_t op = element->GetPaintOperation();
    return op == VectorImage::Fill || op == VectorImage::FillStroke ||
           op == VectorImage::CloseFillStroke;
}

}  // namespace

// A default-built std::function is empty and throws when called, so both sets must be given their
// comparator here.
RulingLines::RulingLines() : vertical(Less(VerticalLess)), horizontal(Less(HorizontalLess)) {}

BorderParams MakeBorderParams(const VectorImage* element, bool strokeAsFill) {
    if (element == nullptr) {
        return {};
    }
    float width = element->params.lineWidth;
    float height = width;
    // TransformSize rewrites both arguments and only the first is kept: a width of 0.5 under a
    // scale of 4 becomes 2.
    element->params.ctm.TransformSize(width, height);
    const int32_t op = element->GetPaintOperation();
    // The flag matters for a plain Stroke alone. Operators not listed, None among them, fall to
    // the fill colour.
    const bool stroke =
        op == VectorImage::CloseStroke || op == VectorImage::FillStroke ||
        op == VectorImage::EvenOddFillStroke || op == VectorImage::CloseFillStroke ||
        op == VectorImage::CloseEvenOddFillStroke || (op == VectorImage::Stroke && !strokeAsFill);
    const std::shared_ptr<Color>& colour =
        stroke ? element->params.strokeColor : element->params.fillColor;
    // A path without the colour it would be drawn in has no line to give.
    if (!colour) {
        return {};
    }
    BorderParams params;
    params.present = 1;
    params.color = static_cast<int32_t>(colour->ToRGB(0) & 0xFFFFFFu);
    params.width = width;
    return params;
}

void AddSegments(RulingLines& lines, std::span<const Math::Segment> segments,
                 const VectorImage* element, int32_t order, const RulingGrid& grid) {
    for (const Math::Segment& s : segments) {
        // All four coordinates are snapped before the insert, so a segment off the grid throws
        // without leaving a piece, while pieces of earlier segments stay in the sets.
        const float x1 = SnapX(grid, s.start.x);
        const float y1 = SnapY(grid, s.start.y);
        const float x2 = SnapX(grid, s.end.x);
        const float y2 = SnapY(grid, s.end.y);
        const BorderParams params = MakeBorderParams(element, false);
        // Direction is decided after snapping: a line from (0.4, 10) to (20.4, 9.5) gets x 0 and
        // 20 and becomes horizontal at y 10.
        if (x1 != x2) {
            lines.horizontal.insert(Border(params, order, y1, x1, x2));
        } else {
            lines.vertical.insert(Border(params, order, x1, y1, y2));
        }
    }
}

void AddRectangles(RulingLines& lines, std::span<const Math::Rectangle> rectangles,
                   const VectorImage* element, int32_t order, const RulingGrid& grid) {
    for (const Math::Rectangle& r : rectangles) {
        AddRectangleSides(lines, r, element, order, grid);
        AddMarkedRulings(lines, r, element, order, grid);
    }
}

void AddRectangleSides(RulingLines& lines, const Math::Rectangle& r, const VectorImage* element,
                       int32_t order, const RulingGrid& grid) {
    const float left = SnapX(grid, r.left);
    const float right = SnapX(grid, r.right);
    const float top = SnapY(grid, r.top);
    const float bottom = SnapY(grid, r.bottom);
    const BorderParams params = MakeBorderParams(element, false);
    lines.vertical.insert(Border(params, order, left, bottom, top));
    lines.vertical.insert(Border(params, order, right, bottom, top));
    lines.horizontal.insert(Border(params, order, bottom, left, right));
    lines.horizontal.insert(Border(params, order, top, left, right));
}

void AddMarkedRulings(RulingLines& lines, const Math::Rectangle& r, const VectorImage* element,
                      int32_t order, const RulingGrid& grid) {
    if (!IsMarkedFill(element)) {
        return;
    }
    const int cl = grid.ColumnOf(r.left);
    const int cr = grid.ColumnOf(r.right);
    const int rt = grid.RowOf(r.top);
    const int rb = grid.RowOf(r.bottom);
    const BorderParams params = MakeBorderParams(element, true);
    // Vertical marks: down arms, column by column, from the top row down.
    if (rt >= rb) {
        // The edge columns are skipped because AddRectangleSides records them, but the rows cover
        // the full height so that a run can start or end on an edge.
        for (int c = cl + 1; c < cr; ++c) {
            const float x = grid.XAt(c);
            int start = -1;
            for (int row = rt; row >= rb; --row) {
                const GridNode& node = grid.NodeAt(row, c);
                // An empty position neither starts nor ends a run, so marks on both sides of it
                // join into one piece.
                if (node.IsEmpty()) {
                    continue;
                }
                if (node.HasArm(Down)) {
                    if (start < 0) {
                        start = row;
                    }
                } else if (start >= 0) {
                    // The node without the arm is the far end of the piece: arms at rows 3 and 2
                    // and none at row 1 give a piece from row 3 to row 1.
                    lines.vertical.insert(Border(params, order, x, grid.YAt(start), grid.YAt(row)));
                    start = -1;
                }
            }
            if (start >= 0) {
                lines.vertical.insert(Border(params, order, x, grid.YAt(start), grid.YAt(rb)));
            }
        }
    }
    // Horizontal marks: right arms, row by row, from the left column.
    if (cr >= cl) {
        for (int row = rt - 1; row > rb; --row) {
            const float y = grid.YAt(row);
            int start = -1;
            for (int c = cl; c <= cr; ++c) {
                const GridNode& node = grid.NodeAt(row, c);
                if (node.IsEmpty()) {
                    continue;
                }
                if (node.HasArm(Right)) {
                    if (start < 0) {
                        start = c;
                    }
                } else if (start >= 0) {
                    lines.horizontal.insert(Border(params, order, y, grid.XAt(start), grid.XAt(c)));
                    start = -1;
                }
            }
            // A run still open after the last column ends at the rectangle's right edge.
            if (start >= 0) {
                lines.horizontal.insert(Border(params, order, y, grid.XAt(start), grid.XAt(cr)));
            }
        }
    }
}

std::vector<Border> ResolveVerticalSide(const RulingLines& lines, float x, float y1, float y2) {
    return ResolveSide(lines.vertical, x, y1, y2);
}

std::vector<Border> ResolveHorizontalSide(const RulingLines& lines, float y, float x1, float x2) {
    return ResolveSide(lines.horizontal, y, x1, x2);
}

std::vector<Border> ResolveSide(const RulingLines::Set& set, float position, float a, float b) {
    // The pieces on the line, in set order (from ascending), that overlap the open extent.
    std::vector<Border> kept;
    Border probe;
    probe.position = position;
    // Minus infinity sorts before a finite start, so lower_bound lands on the first piece of this
    // position under either comparator.
    probe.from = -std::numeric_limits<float>::infinity();
    for (auto it = set.lower_bound(probe); it != set.end() && it->position == position; ++it) {
        // Strict comparisons leave out a piece that merely touches an end: for a side from 0 to
        // 100, one from 100 to 150 is not kept.
        if (it->to > a && it->from < b) {
            kept.push_back(*it);
        }
    }
    // Later drawn pieces claim first; pieces of equal order stay sorted by start.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const Border& x, const Border& y) { return x.order > y.order; });
    std::vector<Interval> uncovered{{a, b}};
    std::vector<Border> result;
    for (Border& piece : kept) {
        if (uncovered.empty()) {
            break;
        }
        if (ClaimUncovered(uncovered, piece)) {
            // The claim may have moved the start, so the place is looked up with the clipped
            // value.
            const auto at =
                std::upper_bound(result.begin(), result.end(), piece.from,
                                 [](float from, const Border& other) { return from < other.from; });
            result.insert(at, piece);
        }
    }
    CompleteSide(result, position, a, b);
    return result;
}

// Intervals are cut in place, which keeps them sorted and disjoint. Once clipped to one interval,
// s no longer reaches the next, so a call claims at most one stretch.
bool ClaimUncovered(std::vector<Interval>& uncovered, Border& s) {
    bool claimed = false;
    for (std::size_t i = 0; i < uncovered.size();) {
        const float lo = uncovered[i].lo;
        const float hi = uncovered[i].hi;
        const float f = s.from;
        const float t = s.to;
        if (f > lo && hi > t) {
            // The piece lies inside: 30 to 40 in (0, 100) leaves (0, 30) and (40, 100).
            uncovered[i].hi = f;
            uncovered.insert(uncovered.begin() + static_cast<std::ptrdiff_t>(i) + 1, {t, hi});
            claimed = true;
        } else if (f <= lo && t >= hi) {
            s.from = lo;
            s.to = hi;
            uncovered.erase(uncovered.begin() + static_cast<std::ptrdiff_t>(i));
            claimed = true;
            // The following interval has moved to index i, so i must not advance.
            continue;
        } else if (f <= lo && t > lo && hi > t) {
            // Overlap at the low end: -10 to 30 on (0, 100) is clipped to 0 to 30 and leaves (30,
            // 100).
            s.from = lo;
            uncovered[i].lo = t;
            claimed = true;
        } else if (f > lo && hi > f && t >= hi) {
            s.to = hi;
            uncovered[i].hi = f;
            claimed = true;
        }
        ++i;
    }
    return claimed;
}

void CompleteSide(std::vector<Border>& result, float position, float a, float b) {
    auto filler = [position](float from, float to) {
        return Border(BorderParams(), 0, position, from, to);
    };
    if (result.empty()) {
        result.push_back(filler(a, b));
        return;
    }
    if (result.front().from != a) {
        result.insert(result.begin(), filler(a, result.front().from));
    }
    for (std::size_t i = 0; i + 1 < result.size();) {
        Border& here = result[i];
        const Border& next = result[i + 1];
        if (here.to == next.from) {
            // The drawing order is not compared, and the merged piece keeps that of the first.
            // Staying at i lets the longer piece merge again.
            if (here.params == next.params) {
                here.to = next.to;
                result.erase(result.begin() + static_cast<std::ptrdiff_t>(i) + 1);
                continue;
            }
        } else if (here.to < next.from) {
            // The filler is built before the insert shifts the elements; afterwards here and next
            // must not be read.
            result.insert(result.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                          filler(here.to, next.from));
        }
        ++i;
    }
    if (result.back().to != b) {
        result.push_back(filler(result.back().to, b));
    }
}

}  // namespace Core
