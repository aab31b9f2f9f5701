/*
 * Measures one box for the shape recognisers, mostly by calling free probe functions with the
 * pixel map, threshold and box bounds filled in. The constructor needs a context with b set and
 * copies bounds, guide lines and contour length once, so later changes to those are not seen.
 * Local pixel probes count from 0 in the box copy and give 0 or false without one, while page
 * probes take page coordinates.
 */
#include "ocr/shape_tools.h"

#include <algorithm>
#include <cstdlib>

#include "ocr/contour_geometry.h"
#include "ocr/object_fill.h"
#include "ocr/pixel_access.h"

namespace Ocr {

ShapeTools::ShapeTools(const recognition_context* c)
    : context(c), b(c->b), map_(c->map), page_(c->b->p) {
    x0 = b->x0;
    x1 = b->x1;
    y0 = b->y0;
    y1 = b->y1;
    dx = x1 - x0 + 1;
    dy = y1 - y0 + 1;
    t = c->threshold;
    yA = b->m1;
    yM = b->m2;
    yB = b->m3;
    yD = b->m4;
    outer_ = b->num_frames > 0 ? b->frame_end[0] : 0;
}

bool ShapeTools::Tall() const {
    if (y0 < yM && y1 > yB && 2 * y1 < yB + yD && yA + yM >= 2 * (yB - dy + 1)) {
        return true;
    }
    return yA + yM >= 2 * y0;
}

bool ShapeTools::Dark(int32_t x, int32_t y) const {
    return map_ != nullptr && pixel_value(map_, x, y) < t;
}

int32_t ShapeTools::LeftMargin(int32_t row) const {
    return LocalRun(kRight, 0, row, dx, false);
}

int32_t ShapeTools::RightMargin(int32_t row) const {
    return LocalRun(kLeft, dx - 1, row, dx, false);
}

int32_t ShapeTools::TopMargin(int32_t column) const {
    return LocalRun(kDown, column, 0, dy, false);
}

int32_t ShapeTools::BottomMargin(int32_t column) const {
    return LocalRun(kUp, column, dy - 1, dy, false);
}

int32_t ShapeTools::StrokeAfterLeft(int32_t row) const {
    return LocalRun(kRight, LeftMargin(row), row, dx, true);
}

int32_t ShapeTools::StrokeBeforeRight(int32_t row) const {
    return LocalRun(kLeft, dx - 1 - RightMargin(row), row, dx, true);
}

int32_t ShapeTools::LocalRun(int32_t direction, int32_t x, int32_t y, int32_t max,
                             bool dark) const {
    if (map_ == nullptr) {
        return 0;
    }
    return run_length(direction, y, map_, x, max, t, dark ? 1 : 0);
}

int32_t ShapeTools::LocalCrossings(int32_t xa, int32_t ya, int32_t xb, int32_t yb) const {
    return map_ == nullptr ? 0 : count_crossings(xa, ya, xb, yb, map_, t);
}

bool ShapeTools::LocalDark(int32_t xa, int32_t xb, int32_t ya, int32_t yb) const {
    // This asks whether the region holds a dark pixel, LocalLight whether it holds a light one.
    // Both are true for a mixed region, so a fully dark one is tested with !LocalLight, given a
    // map.
    return map_ != nullptr && region_colours(xa, xb, ya, yb, map_, t, 1) == 1;
}

bool ShapeTools::LocalLight(int32_t xa, int32_t xb, int32_t ya, int32_t yb) const {
    return map_ != nullptr && region_colours(xa, xb, ya, yb, map_, t, 2) == 2;
}

int32_t ShapeTools::Coverage(int32_t xa, int32_t ya, int32_t xb, int32_t yb, bool light) const {
    return map_ == nullptr ? 0 : line_colour_percent(xa, ya, xb, yb, map_, t, light ? 101 : 100);
}

int32_t ShapeTools::InnerNotch(int32_t first, int32_t last, int32_t* depth) const {
    int32_t column = -1, deepest = -1;
    for (int32_t x = first; x <= last; ++x) {
        const int32_t m = TopMargin(x);
        // A drop ends the scan only once the depth has passed 1, so shallow ripples do not.
        // Margins 0, 1, 0, 3, 5, 4, 9 give the column of the 5; the 9 is not reached.
        if (deepest > 1 && m < deepest) {
            break;
        }
        if (m > deepest) {
            deepest = m;
            column = x;
        }
    }
    *depth = deepest;
    return column;
}

int32_t ShapeTools::LegGap(int32_t first, int32_t last) const {
    int32_t deepest = 0;
    for (int32_t x = first; x <= last; ++x) {
        int32_t g = PageRun(kUp, x, y1, dy, false);
        // Following the gap one column to the left copes with a slanting leg: 5 light pixels and 3
        // more make 8, while a single further one is ignored.
        if (g > 0) {
            const int32_t more = PageRun(kUp, x - 1, y1 - g, dy, false);
            if (more >= 2) {
                g += more;
            }
        }
        deepest = std::max(deepest, g);
    }
    return deepest;
}

bool ShapeTools::MirrorSymmetric() const {
    for (int32_t y = 0; y < dy; ++y) {
        // Comparing half the columns covers all pairs, and the middle column of an odd width has
        // no partner. Without a map Dark is false everywhere, so the answer is true.
        for (int32_t x = 0; x < dx / 2; ++x) {
            if (Dark(x, y) != Dark(dx - 1 - x, y)) {
                return false;
            }
        }
    }
    return true;
}

bool ShapeTools::Joined(int32_t ya, int32_t xb, int32_t yb) const {
    return map_ != nullptr && points_joined(map_, ya, xb, yb, t) == 1;
}

bool ShapeTools::PageDarkAt(int32_t x, int32_t y) const {
    return pixel_value(page_, x, y) < t;
}

int32_t ShapeTools::PageRun(int32_t direction, int32_t x, int32_t y, int32_t max, bool dark) const {
    return run_length(direction, y, page_, x, max, t, dark ? 1 : 0);
}

int32_t ShapeTools::PageCrossings(int32_t xa, int32_t ya, int32_t xb, int32_t yb) const {
    return count_crossings(xa, ya, xb, yb, page_, t);
}

bool ShapeTools::PageDark(int32_t xa, int32_t xb, int32_t ya, int32_t yb) const {
    return region_colours(xa, xb, ya, yb, page_, t, 1) == 1;
}

bool ShapeTools::PageLight(int32_t xa, int32_t xb, int32_t ya, int32_t yb) const {
    return region_colours(xa, xb, ya, yb, page_, t, 2) == 2;
}

int32_t ShapeTools::PageHoles(int32_t xa, int32_t xb, int32_t ya, int32_t yb) const {
    return num_hole(xa, xb, ya, yb, page_, t, nullptr);
}

int32_t ShapeTools::PageObjects(int32_t xa, int32_t xb, int32_t ya, int32_t yb) const {
    return num_obj(xa, xb, ya, yb, page_, t);
}

int32_t ShapeTools::PageCoverage(int32_t xa, int32_t ya, int32_t xb, int32_t yb) const {
    return line_colour_percent(xa, ya, xb, yb, page_, t, 100);
}

void ShapeTools::PageWalk(int32_t& x, int32_t& y, int32_t xa, int32_t xb, int32_t ya, int32_t yb,
                          int32_t on_light, int32_t on_dark) const {
    pixel_walk(page_, &x, &y, xa, xb, ya, yb, t, on_light, on_dark);
}

int32_t ShapeTools::Near(int32_t i, int32_t j, int32_t x, int32_t y) const {
    return closest_frame_vector(b, i, j, x, y);
}

int32_t ShapeTools::Deviation(int32_t i, int32_t j) const {
    return chord_deviation(b, i, j);
}

bool ShapeTools::Straight(int32_t i, int32_t j) const {
    const int32_t d = Deviation(i, j);
    // The lower bound keeps the -1 for bad indices from passing as a very straight piece.
    return d >= 0 && d <= 0x20000;
}

int32_t ShapeTools::Notch(int32_t i, int32_t j, Extreme which) const {
    if (outer_ == 0) {
        return i;
    }
    int32_t best = i;
    // The step limit ends the walk after one full round if j is never met, since Next wraps within
    // the contour. The comparisons include equality, so ties move best on to the later vector.
    for (int32_t p = i, steps = 0; p != j && steps < outer_; p = Next(p), ++steps) {
        const int32_t x = Vx(p), y = Vy(p);
        const int32_t bx = Vx(best), by = Vy(best);
        const bool better = which == kMaxX   ? x >= bx
                            : which == kMinX ? x <= bx
                            : which == kMaxY ? y >= by
                                             : y <= by;
        if (better) {
            best = p;
        }
    }
    return best;
}

bool ShapeTools::Centred(int32_t notch) const {
    int32_t sx = 0, sy = 0;
    for (int32_t k = 0; k < 4; ++k) {
        sx += Corner(k).x;
        sy += Corner(k).y;
    }
    // Comparing the corner sums with four times the notch avoids rounding a mean. The tolerance is
    // thus about a quarter of the box: dx = 18 allows 20 in the sum, or 5 pixels.
    return std::abs(sx - 4 * Vx(notch)) <= dx + 2 && std::abs(sy - 4 * Vy(notch)) <= dy + 2;
}

}  // namespace Ocr
