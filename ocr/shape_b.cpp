#include <algorithm>

#include "ocr/shape_recognisers.h"
#include "ocr/shape_tools.h"

namespace Ocr {

namespace {

// The capital B: a stem with two closed bowls, the lower one on the base.
int32_t CapitalB(const ShapeTools& s, const recognition_context* context) {
    const int32_t x0 = s.x0, x1 = s.x1, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    if (!(dx > 2 && dy > 4 && s.Holes() >= 2)) {
        return 0;
    }
    for (int32_t y = y0; y <= y1 - dy / 2 - 1; ++y) {
        if (!s.PageDark(x0, x0 + dx / 2, y, y)) {
            return 0;
        }
    }
    for (int32_t y = y1 - dy / 2; y <= y1 - 1; ++y) {
        if (!s.PageDark(x0, x0 + dx / 3, y, y)) {
            return 0;
        }
    }
    if (s.PageDarkAt(x1, y0)) {
        return 0;
    }
    // The stem fills both left corners; the rounded bowls of an 8 leave them open.
    if (s.LeftMargin(0) > dx / 4 || s.LeftMargin(dy - 1) > dx / 4) {
        return 0;
    }
    // And it runs straight down between them, where an 8's waist stands in from its bowls.
    int32_t nearest = dx, farthest = 0;
    for (int32_t y = dy / 8; y <= dy - 1 - dy / 8; ++y) {
        nearest = std::min(nearest, s.LeftMargin(y));
        farthest = std::max(farthest, s.LeftMargin(y));
    }
    if (farthest - nearest > dx / 8) {
        return 0;
    }
    const int32_t xm = x0 + dx / 2;
    if (s.PageCrossings(xm, y0, xm, y1) != 3 &&
        s.PageCrossings(x1 - dx / 3, y0, x1 - dx / 3, y1) != 3) {
        return 0;
    }
    const int32_t below = s.PageRun(kUp, xm, y1, dy, false);
    if (below > dy / 8 + 1) {
        return 0;
    }
    const int32_t bar = s.PageRun(kUp, xm, y1 - below, dy, true);
    if (below + bar > dy / 3) {
        return 0;
    }
    const int32_t gap = s.PageRun(kUp, xm, y1 - below - bar, dy, false);
    const int32_t gap_middle = y1 - below - bar - gap / 2;
    if (gap_middle - y0 < 3 * dy / 8) {
        return 0;
    }
    int32_t c = 2 * gap_middle < y0 + y1 ? 96 : 100;
    const int32_t row = gap_middle - y0;
    if (s.RowCrossings(row) != 2 && s.RowCrossings(row + 1) != 2) {
        return 0;
    }
    if (s.RowCrossings(dy / 4) != 2 && s.RowCrossings(dy / 4 - 1) != 2 &&
        s.RowCrossings(dy / 4 + 1) != 2) {
        return 0;
    }
    int32_t middle_bar = -1;
    for (int32_t y = dy / 4; y <= 3 * dy / 4 - 1 && middle_bar < 0; ++y) {
        if (s.RowCrossings(y) == 1) {
            middle_bar = y;
        }
    }
    if (middle_bar < 0 || s.Holes() != 2) {
        return 0;
    }
    bool lower = false, upper = false;
    for (int32_t k = 0; k < 2; ++k) {
        lower = lower || s.Hole(k).y0 >= middle_bar - 1;
        upper = upper || s.Hole(k).y1 <= middle_bar + 1;
    }
    if (!lower || !upper) {
        return 0;
    }
    const int32_t waist =
        std::max({s.LeftMargin(dy / 2 - 1), s.LeftMargin(dy / 2), s.LeftMargin(dy / 2 + 1)});
    if (2 * waist + 1 < s.LeftMargin(dy / 8) + s.LeftMargin(7 * dy / 8)) {
        return 0;
    }
    if (!context->ascender) {
        c = ShapeTools::Times(c, 99);
    }
    if (s.LeftMargin(dy / 2) > s.LeftMargin(dy / 4) + dx / 8) {
        c = ShapeTools::Times(c, 97);
    }
    if (dx <= 10 || dy <= 10) {
        c = ShapeTools::Times(c, 97);
    }
    if (context->descender) {
        c = ShapeTools::Times(c, 99);
    }
    return c;
}

// The small b: a tall stem with one bowl at its foot, open at the upper right.
int32_t SmallB(const ShapeTools& s, const recognition_context* context) {
    const int32_t x0 = s.x0, x1 = s.x1, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    if (!(dx > 2 && dx != 3 && dy > 4 && s.Holes() >= 1)) {
        return 0;
    }
    for (int32_t y = y0; y <= y1 - dy / 32 - 1; ++y) {
        if (!s.PageDark(x0, x0 + dx / 2, y, y)) {
            return 0;
        }
    }
    const int32_t xm = x0 + dx / 2;
    if (!s.PageDark(xm, xm, y1 - dy / 3, y1) || !s.PageDark(xm, x1, y1 - dy / 3, y1 - dy / 3)) {
        return 0;
    }
    if (s.PageDark(x1 - dx / 3, x1, y0, y0 + dy / 5) ||
        s.PageDark(x1 - 4 * dx / 9, x1, y0 + dy / 5, y0 + dy / 5)) {
        return 0;
    }
    if (s.PageCrossings(x0, y0 + dy / 4, x1, y0 + dy / 4) > 1 &&
        s.PageCrossings(x0, y0 + dy / 4 - 1, x1, y0 + dy / 4 - 1) > 1) {
        if (dy < 16 || s.PageCrossings(x0, y0 + dy / 5, x1, y0 + dy / 5) > 1) {
            return 0;
        }
    }
    int32_t two = 0, other = 0;
    for (int32_t y = dy / 2; y <= dy - dy / 8 - 1; ++y) {
        (s.RowCrossings(y) == 2 ? two : other)++;
    }
    if (two < 2 * other) {
        return 0;
    }
    if (s.Holes() != 1 || s.Hole(0).y0 < dy / 4) {
        return 0;
    }
    const hole_entry& hole = s.Hole(0);
    int32_t c = 16 * (hole.x1 - hole.x0 + 1) * (hole.y1 - hole.y0 + 1) < dx * dy ? 90 : 100;
    if (s.PageHoles(x0, x1, y0 + dy / 4, y1) != 1) {
        return 0;
    }
    if (s.RightMargin(dy - 1) < s.RightMargin(dy - 1 - dy / 8)) {
        return 0;
    }
    if (!context->ascender) {
        c = ShapeTools::Times(c, 99);
    }
    if (context->descender) {
        c = ShapeTools::Times(c, 99);
    }
    return c;
}

}  // namespace

uint16_t shape_bB(recognition_context* context) {
    const ShapeTools s(context);
    box* b = context->b;
    if (const int32_t c = CapitalB(s, context); c > 0) {
        setac(b, 'B', c);
    }
    if (const int32_t c = SmallB(s, context); c > 0) {
        setac(b, 'b', c);
        if (c > 99) {
            return 'b';
        }
    }
    return b->c;
}

}  // namespace Ocr
