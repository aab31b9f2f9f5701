#include <algorithm>

#include "ocr/shape_recognisers.h"
#include "ocr/shape_tools.h"

namespace Ocr {

namespace {

// A white pixel with black to its right, above-right and above, in the given box rectangle.
bool ConcaveCorner(const ShapeTools& s, int32_t xa, int32_t xb, int32_t ya, int32_t yb) {
    for (int32_t y = ya; y <= yb; ++y) {
        for (int32_t x = xa; x <= xb; ++x) {
            if (y >= 1 && !s.Dark(x, y) && s.Dark(x + 1, y) && s.Dark(x + 1, y - 1) &&
                s.Dark(x, y - 1)) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

// An arc open to the right: c, C from the capital line, and the G whose bar is too short.
uint16_t recognize_C_c(recognition_context* context) {
    const ShapeTools s(context);
    box* b = context->b;
    const int32_t x0 = s.x0, x1 = s.x1, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    if (!(dx > 2 && dy > 2 && s.Holes() <= 1)) {
        return b->c;
    }
    const int32_t xm = x0 + dx / 2, ym = y0 + dy / 2;
    if (!s.PageDark(x0, x0 + dx / 3, ym, ym) || !s.PageDark(xm, xm, y1 - dy / 3, y1) ||
        !s.PageDark(xm, xm, y0, y0 + dy / 3) || s.PageCrossings(x0, ym, (x0 + x1) / 2, ym) > 1) {
        return b->c;
    }
    // The opening on the right.
    int32_t i = y0 + dy / 4;
    while (i < y0 + 3 * dy / 4 && s.PageDark(xm, x1, i, i)) {
        ++i;
    }
    if (i >= y0 + 3 * dy / 4) {
        return b->c;
    }
    const int32_t stroke = s.StrokeAfterLeft(dy / 2);
    if (stroke > dx / 2) {
        return b->c;
    }
    if (i - 1 + s.PageRun(kDown, xm, i, dy, false) < y0 + 5 * dy / 8 - stroke / 2) {
        return b->c;
    }
    const int32_t upper = std::min(i - s.PageRun(kUp, x0 + 5 * dx / 8, i, dy, false) + 1,
                                   i - s.PageRun(kUp, xm, i, dy, false) + 1);
    if (upper > y0 + dy / 4 + stroke / 2) {
        return b->c;
    }
    int32_t k = i;
    while (k < y1 - dy / 8 && !s.PageDark(xm, x1, k, k)) {
        ++k;
    }
    if (k - i < dy / 6 || s.PageCrossings(x1 - dx / 4, y0, x1 - dx / 4, k - 1) < 1) {
        return b->c;
    }
    if (!(s.PageRun(kRight, x0, y0 + 3 * dy / 4, dx, false) <= dx / 16 ||
          s.PageCrossings(xm, upper, x1, y1) > 0 || s.PageCrossings(xm, y1 - dy / 4, x1, y1) > 0 ||
          s.PageCrossings(x1, y1 - dy / 4, x1, y1) > 0)) {
        return b->c;
    }
    int32_t c = ConcaveCorner(s, dx / 2, dx - 2, dy / 2, dy - dy / 8 - 2) ? 95 : 100;
    const int32_t mid_left = s.LeftMargin(dy / 2);
    for (int32_t y = 0; y < dy; ++y) {
        if (s.LeftMargin(y) < mid_left - dx / 32 - 1) {
            return b->c;
        }
    }
    if (!context->ascender) {
        const int32_t x = mid_left + stroke;
        const int32_t g = dy / 2 - s.LocalRun(kUp, x, dy / 2, dy, false);
        const int32_t e = x + s.LocalRun(kRight, x, g, dx, false);
        const int32_t end = e + s.LocalRun(kRight, e, g, dx, true);
        if ((s.LocalCrossings(x, 1, x, dy / 2) > 1 ||
             s.LocalCrossings(x + 1, 1, x + 1, dy / 2) > 1) &&
            (s.LocalCrossings(end - 1, 1, end - 1, dy / 2) > 1 ||
             s.LocalCrossings(end, 1, end, dy / 2) > 1)) {
            return b->c;
        }
    }
    if (dy > 16 && 3 * dx < dy && context->ascender &&
        2 * mid_left >= s.LeftMargin(dy - 1 - dy / 16) && s.RowCrossings(dy / 4) < 2) {
        return b->c;
    }
    if (!(s.PageLight(x0, x0, y0, y1) || s.PageLight(x0, x1, y0, y0) ||
          s.PageLight(x0, x1, y1, y1) || s.PageDark(x1, x1, y0 + 1, y1 - 1))) {
        return b->c;
    }
    if (context->ascender && dy > 7 &&
        (s.RightMargin(dy / 2) < dx / 2 || s.RightMargin(dy / 2) < 3) &&
        s.LeftMargin(7 * dy / 8) > mid_left + dx / 8 && s.LeftMargin(dy / 8) > mid_left + dx / 8 &&
        s.RightMargin(dy - 1 - dy / 16) < s.RightMargin(dy - dy / 8 - 1) &&
        s.RightMargin(dy / 16) < s.RightMargin(dy / 8)) {
        return b->c;
    }
    if (context->ascender) {
        if (dy > 15 && dx > 7 && k < y0 + 1 + 9 * dy / 16 && i <= y0 + dy / 4 &&
            s.LocalRun(kDown, 5 * dx / 8, k - y0 - 1, dy, false) > 2 * dy / 8) {
            setac(b, 'G', 90);
            return b->c;
        }
        if (!ConcaveCorner(s, dx / 2, dx - 2, 1, dy / 4 - 1)) {
            c = ShapeTools::Times(c, 98);
        }
        if (2 * dx < dy) {
            c = ShapeTools::Times(c, 99);
        }
    }
    if (s.RightMargin(dy / 2) < 6 * dx / 8) {
        c = ShapeTools::Times(c, 98);
    }
    const int32_t top = s.TopMargin(dx / 2);
    if (s.RightMargin(dy / 16) >= dx / 2 && top > dy / 8 && top < dy / 2 && top >= 3) {
        return b->c;
    }
    if (dy >= 3 * dx && dy > 12) {
        c = ShapeTools::Times(c, 99);
    }
    if (s.Dark(dx - 1, dy - 1) && s.BottomMargin(dx / 2) > dy / 8) {
        c = ShapeTools::Times(c, 95);
    }
    if (s.Dark(dx - 1, 0) && top > dy / 8) {
        c = ShapeTools::Times(c, 95);
    }
    const int32_t low_left = s.LeftMargin(dy - dy / 8 - 1);
    if (low_left >= 3 * dx / 4) {
        c = ShapeTools::Times(c, 98);
    }
    if (low_left >= (dx + 1) / 2) {
        c = ShapeTools::Times(c, 98);
    }
    if (s.LeftMargin(dy / 8) >= dx / 2) {
        c = ShapeTools::Times(c, 98);
    }
    if (context->descender) {
        c = ShapeTools::Times(c, 98);
    }
    setac(b, context->ascender ? 'C' : 'c', c);
    return b->c;
}

}  // namespace Ocr
