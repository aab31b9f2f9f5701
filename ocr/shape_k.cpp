/*
 * Tests one glyph for the letter k through a chain of geometric checks and, when all hold, offers
 * it through setac with a weight that starts at 100 or 98 and drops for doubtful features. Outline
 * corners come first, then crossings, margins, ink in page regions and a possible hole. A failed
 * check leaves at once with b->c and records nothing.
 */
#include <algorithm>
#include <cstdlib>

#include "ocr/shape_recognisers.h"
#include "ocr/shape_tools.h"

namespace Ocr {

// A tall stem with two arms meeting right of it in the x-height zone.
uint16_t shape_k(recognition_context* context) {
    const ShapeTools s(context);
    box* b = context->b;
    const int32_t x0 = s.x0, x1 = s.x1, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    const corner_probe& ul = s.Corner(kUpperLeft);
    const corner_probe& ll = s.Corner(kLowerLeft);
    const corner_probe& lr = s.Corner(kLowerRight);
    const corner_probe& ur = s.Corner(kUpperRight);
    if (!(dx > 2 && dy > 3 && s.Holes() <= 1 && ur.d2 >= 512 && ul.d2 <= 1024 && ll.d2 <= 1024 &&
          lr.d2 <= 1024) ||
        s.OuterCount() == 0) {
        return b->c;
    }
    int32_t highest = y1 + 1;
    // Walks the outline from the lower left to the lower right corner and keeps the smallest y,
    // the top of the notch between the feet. The step count ends the walk should lr.index not turn
    // up. With y0 = 0, y1 = 31 and dy = 32 that top must lie in rows 8 to 23.
    for (int32_t i = ll.index, steps = 0; steps <= s.OuterCount(); i = s.Next(i), ++steps) {
        highest = std::min(highest, s.Vy(i));
        if (i == lr.index) {
            break;
        }
    }
    if (highest - y0 < dy / 4 || y1 - highest < dy / 4) {
        return b->c;
    }
    // Looks first for a point towards the right edge a third of the way down, then from there for
    // one towards the left edge two thirds down, where the arms meet. A negative index means none
    // and must not reach Vx or the second search.
    const int32_t v = s.Near(lr.index, ul.index, x1, (y1 + 2 * y0) / 3);
    const int32_t meet = v < 0 ? -1 : s.Near(lr.index, v, x0, (y0 + 2 * y1) / 3);
    if (meet < 0 || x1 - s.Vx(meet) < dx / 4) {
        return b->c;
    }
    int32_t c = x1 - s.Vx(meet) < dx / 2 ? 98 : 100;
    // Both neighbouring rows must fail before the glyph is rejected, so one ragged row does no
    // harm.
    if (s.RowCrossings(0) != 1 && s.RowCrossings(1) != 1) {
        return b->c;
    }
    if (s.LocalCrossings(0, dy / 8, 3 * dx / 4, dy / 8) != 1 ||
        s.LocalCrossings(0, 3 * dy / 16, 3 * dx / 4, 3 * dy / 16) != 1) {
        return b->c;
    }
    if (s.RowCrossings(dy - 1) != 2 && s.RowCrossings(dy - 2) != 2) {
        return b->c;
    }
    if (dx < 8 && s.LocalCrossings(dx - 1, dy / 4, dx - 1, dy - 1) != 2 &&
        s.LocalCrossings(dx - 2, dy / 4, dx - 2, dy - 1) != 2) {
        return b->c;
    }
    // The sum la + lc - 2 * lb measures the bend of the left side. With dx = 16 the limit is 2:
    // margins 3, 2, 1 give 0 and pass as a slanted stem, while 3, 0, 3 give 6 and fail.
    const int32_t la = s.LeftMargin(dy / 2 - dy / 4), lb = s.LeftMargin(dy / 2);
    const int32_t lc = s.LeftMargin(dy / 2 + dy / 4);
    if (lb > dx / 2 || std::abs(la + lc - 2 * lb) > dx / 16 + 1 || lc - la > 1) {
        return b->c;
    }
    // The third region is the inverted one: the top of the right quarter must be empty, since the
    // arms start lower than the stem.
    if (!s.PageDark(x0, x0 + dx / 2, y0, y0 + dy / 4) ||
        !s.PageDark(x0 + dx / 2, x1, y1 - dy / 3, y1) ||
        s.PageDark(x1 - dx / 4, x1, y0, y0 + 3 * dy / 16) ||
        !s.PageDark(x1 - dx / 4, x1, y0 + dy / 4, y1 - dy / 4) ||
        !s.PageDark(x1 - dx / 4, x1, y1 - dy / 8, y1)) {
        return b->c;
    }
    for (int32_t y = y0 + 1; y <= y0 + dy / 2 - 1; ++y) {
        if (!s.PageDark(x0, x1, y, y)) {
            return b->c;
        }
    }
    bool stem = false;
    for (int32_t x = x0; x <= x0 + dx / 2 && !stem; ++x) {
        stem = line_dark_percent(x, y0, x, y1, b->p, s.t) > 50;
    }
    if (!stem) {
        return b->c;
    }
    int32_t widest = -1, widest_row = 0;
    for (int32_t y = 5 * dy / 8; y <= 7 * dy / 8 - 1; ++y) {
        const int32_t r = s.RightMargin(y);
        if (r > widest) {
            widest = r;
            widest_row = y;
        }
    }
    if (widest < 0) {
        return b->c;
    }
    // Measured to the middle of the stroke. With dx = 20, a margin of 6 and a stroke of 4 give 8,
    // which passes the limit of 5 but costs weight for being under 10.
    const int32_t reach = widest + s.StrokeBeforeRight(widest_row) / 2;
    if (reach < dx / 4) {
        return b->c;
    }
    if (reach < dx / 2) {
        c = ShapeTools::Times(c, 98);
    }
    int32_t bottom = dy - 1;
    if (s.RightMargin(bottom) > dx / 2) {
        bottom = dy - 2;
        if (s.RightMargin(bottom) > dx / 2) {
            return b->c;
        }
    }
    const int32_t foot = dx - 1 - s.RightMargin(dy - 1) - s.StrokeBeforeRight(dy - 1) / 2;
    if (s.Coverage(foot, dy - 1, dx - 1 - widest, widest_row) < 60) {
        return b->c;
    }
    bool two = false;
    for (int32_t y = y0 + dy / 3; y <= y1 - 1 && !two; ++y) {
        two = s.PageCrossings(x0, y, x1, y) == 2;
    }
    if (!two) {
        return b->c;
    }
    // A hole may only be the triangle between the stem and the arms: it begins at or below a
    // quarter of the height and ends left of the right quarter and above the lowest quarter.
    // This bound keeps a k whose upper arm closes on the stem and still rejects b and h.
    if (s.Holes() > 0) {
        // Looking at the first hole is enough, because the entry test lets at most one through.
        const hole_entry& hole = s.Hole(0);
        if (hole.x1 > dx - 1 - dx / 4 || hole.y1 > dy - 1 - dy / 4 || hole.y0 < dy / 4) {
            return b->c;
        }
    }
    if (dx > 8 && s.StrokeAfterLeft(dy - 1) > 3 * dx / 4) {
        return b->c;
    }
    // A quarter of the way down the ink starts away from the left and passes the middle, though
    // the top row sits at the left: doubtful, yet not ruled out.
    const int32_t l4 = s.LeftMargin(dy / 4);
    if (l4 > dx / 4 && l4 + s.StrokeAfterLeft(dy / 4) > dx / 2 && s.LeftMargin(0) <= dx / 4 &&
        s.RightMargin(0) >= dx / 2) {
        c = ShapeTools::Times(c, 90);
    }
    if (2 * y0 > s.yA + s.yM) {
        c = ShapeTools::Times(c, 99);
    }
    if (context->descender) {
        c = ShapeTools::Times(c, 99);
    }
    if (!context->ascender) {
        c = ShapeTools::Times(c, 99);
    }
    setac(b, 'k', c);
    return b->c;
}

}  // namespace Ocr
