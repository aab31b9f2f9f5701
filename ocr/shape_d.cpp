#include <algorithm>

#include "ocr/shape_recognisers.h"
#include "ocr/shape_tools.h"

namespace Ocr {

namespace {

// The capital D: a straight stem and one bow around a tall hole.
int32_t CapitalD(const ShapeTools& s, const recognition_context* context) {
    const int32_t x0 = s.x0, x1 = s.x1, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    if (!(dx > 2 && dy > 3 && s.Holes() >= 1)) {
        return 0;
    }
    const int32_t ym = (y0 + y1) / 2;
    if (!s.PageDark(x0, x0 + dx / 3, ym, ym) || !s.PageDark(x1 - dx / 3, x1, ym, ym)) {
        return 0;
    }
    if (s.PageDark(x1, x1, y0, y0 + dy / 16) ||
        !s.PageDark(x1 - dx / 2, x1, y0 + dy / 4, y0 + dy / 4)) {
        return 0;
    }
    const int32_t xm = x0 + dx / 2;
    if (s.PageCrossings(xm, y0, xm, y1) != 2 &&
        s.PageCrossings(x1 - dx / 3, y0, x1 - dx / 3, y1) != 2) {
        return 0;
    }
    if (s.PageCrossings(x0, y0 + dy / 3, x1, y0 + dy / 3) != 2 ||
        s.PageCrossings(x0, y1 - dy / 3, x1, y1 - dy / 3) != 2) {
        return 0;
    }
    if (s.Holes() != 1 || s.Hole(0).y0 > dy / 3 || s.Hole(0).y1 < dy - 1 - dy / 3) {
        return 0;
    }
    // The stem fills both left corners; a ring (O, o, the bowl of p) leaves them open, which
    // the straight-stem scan below misses on small boxes.
    if (s.LeftMargin(0) > dx / 4 || s.LeftMargin(dy - 1) > dx / 4) {
        return 0;
    }
    // Nor does the foot of the stem stand in from its middle, as a ring's bottom does (a zero
    // of a few pixels only, whose corners stay within a quarter of its width); a slanted stem
    // stands out further at its foot.
    if (s.LeftMargin(dy - 1) > s.LeftMargin(dy / 2) + dx / 8) {
        return 0;
    }
    int32_t largest = -1;
    for (int32_t y = dy - 1 - dy / 8; y >= dy / 5; --y) {
        const int32_t l = s.LeftMargin(y);
        if (largest >= 0 && l <= largest - (dx / 16 + 2)) {
            return 0;
        }
        largest = std::max(largest, l);
    }
    int32_t smallest = dx + 1;
    for (int32_t y = 0; y <= dy / 3; ++y) {
        const int32_t r = s.RightMargin(y);
        if (r > smallest + dx / 16) {
            return 0;
        }
        smallest = std::min(smallest, r);
    }
    smallest = dx + 1;
    for (int32_t y = dy - 1; y >= 2 * dy / 3; --y) {
        const int32_t r = s.RightMargin(y);
        if (r > smallest + dx / 16) {
            return 0;
        }
        smallest = std::min(smallest, r);
    }
    const int32_t mc = dx / 2;
    int32_t c = s.TopMargin(mc) > s.BottomMargin(mc) + dy / 8 ? 97 : 100;
    if (s.LeftMargin(0) >= dx / 2 && s.RightMargin(dy - 1) >= dx / 2 && s.LeftMargin(dy / 2) < 2) {
        c = ShapeTools::Times(c, 96);
    }
    if (s.b->dots > 0) {
        c = ShapeTools::Times(c, 94);
    }
    if (context->descender) {
        c = ShapeTools::Times(c, 99);
    }
    if (!context->ascender) {
        c = ShapeTools::Times(c, 99);
    }
    return c;
}

// The small d: a bowl at the foot of a tall stem on the right.
int32_t SmallD(const ShapeTools& s, const recognition_context* context) {
    const int32_t x0 = s.x0, x1 = s.x1, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    if (!(dx > 2 && dy > 3 && s.Holes() >= 1)) {
        return 0;
    }
    const int32_t xm = x0 + dx / 2;
    if (!s.PageDark(x0, xm, y1 - dy / 6, y1 - dy / 9) ||
        !s.PageDark(x0, xm, y1 - dy / 3, y1 - dy / 3) ||
        !s.PageDark(xm, x1, y1 - dy / 3, y1 - dy / 3) ||
        !s.PageDark(x1 - dx / 4, x1, y0 + dy / 8, y0 + dy / 8) ||
        !s.PageDark(xm, xm, y1 - dy / 4, y1)) {
        return 0;
    }
    if (s.PageDark(x0, x0 + dx / 3, y0, y0 + dy / 6) ||
        (dy >= 20 && s.PageDark(x0, x0 + dx / 3, y0, y0 + dy / 5))) {
        return 0;
    }
    if (!s.PageDark(x0, x0 + dx / 4, y1 - dy / 8, y1) || !s.PageDark(xm - 1, xm, y1 - dy / 8, y1)) {
        return 0;
    }
    if (s.RightMargin(3 * dy / 4) + 1 < s.RightMargin(dy / 4)) {
        return 0;
    }
    int32_t columns = 0;
    for (int32_t x = 0; x < dx; ++x) {
        columns += s.ColumnCrossings(x) == 2;
    }
    if (columns < dx / 8 + 1) {
        return 0;
    }
    int32_t c = 100;
    int32_t two = 0, many = 0;
    for (int32_t y = dy / 4; y < dy; ++y) {
        const int32_t n = s.RowCrossings(y);
        two += n == 2;
        many += n > 3;
    }
    if (two - many < dy / 6 + 1) {
        c = 98;
    }
    int32_t stem_rows = 0;
    for (int32_t y = 0; y < dy / 2; ++y) {
        stem_rows += s.RowCrossings(y) == 1 && s.LocalCrossings(dx / 2, y, dx - 1, y) == 1;
    }
    if (stem_rows < dy / 8) {
        return 0;
    }
    if (s.Hole(0).y0 < dy / 4 || s.Hole(0).y1 < dy - 1 - (dy / 4 + 1)) {
        return 0;
    }
    if (s.Holes() > 1) {
        if (dx < 6) {
            return 0;
        }
        c = ShapeTools::Times(c, 95);
    }
    if (s.RowCrossings(dy - 1 - dy / 4) != 2) {
        if (dy > 15) {
            return 0;
        }
        c = ShapeTools::Times(c, 96);
    }
    if (!context->ascender) {
        c = ShapeTools::Times(c, 98);
    }
    if (context->descender) {
        c = ShapeTools::Times(c, 99);
    }
    return c;
}

}  // namespace

uint16_t shape_dD(recognition_context* context) {
    const ShapeTools s(context);
    box* b = context->b;
    if (const int32_t c = CapitalD(s, context); c > 0) {
        setac(b, 'D', c);
    }
    if (const int32_t c = SmallD(s, context); c > 0) {
        setac(b, 'd', c);
    }
    return b->c;
}

}  // namespace Ocr
