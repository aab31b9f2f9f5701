#include "ocr/shape_recognisers.h"
#include "ocr/shape_tools.h"

namespace Ocr {

namespace {

// The middle of the rightmost dark run of a row, -1 without one.
int32_t LastStrokeMiddle(const ShapeTools& s, int32_t row) {
    const int32_t r = s.RightMargin(row);
    if (r >= s.dx) {
        return -1;
    }
    return s.dx - 1 - r - s.StrokeBeforeRight(row) / 2;
}

}  // namespace

// A stem on the left and two straight arms from its middle to the right corners.
uint16_t shape_K(recognition_context* context) {
    const ShapeTools s(context);
    box* b = context->b;
    const int32_t x0 = s.x0, x1 = s.x1, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    if (!(dx > 2 && dy > 3 && s.Holes() <= 1)) {
        return b->c;
    }
    for (int32_t y = dy / 8; y <= dy - dy / 8 - 1; ++y) {
        if (!s.LocalDark(0, dx / 2, y, y)) {
            return b->c;
        }
    }
    bool deep_enough = false;
    for (int32_t x = x0 + dx / 4; x <= x1 - dx / 4; ++x) {
        const int32_t top = s.PageRun(kDown, x, y0, dy, false);
        if (top > 3 * dy / 4) {
            return b->c;
        }
        deep_enough = deep_enough || top >= dy / 4;
    }
    if (!deep_enough) {
        return b->c;
    }
    const int32_t gap = s.LegGap(x0 + dx / 4, x1 - dx / 4);
    if (gap <= dy / 8) {
        return b->c;
    }
    // The arms meet the stem near mid-height, far from the right edge; N's right stem runs
    // down the right edge there.
    if (s.RightMargin(dy / 2) <= dx / 4) {
        return b->c;
    }
    int32_t c = gap < dy / 4 ? 80 : 100;
    bool two_column = false;
    for (int32_t x = x0 + dx / 3; x <= x1 - dx / 8 && !two_column; ++x) {
        two_column = s.PageCrossings(x, y0, x, y1) == 2;
    }
    if (!two_column) {
        return b->c;
    }
    auto some_row = [&](int32_t from, int32_t to, int32_t runs) {
        for (int32_t y = from; y <= to; ++y) {
            if (s.RowCrossings(y) == runs) {
                return true;
            }
        }
        return false;
    };
    if (!some_row(0, dy / 4 - 1, 2) || (dx < 10 && !some_row(dy / 3, dy - dy / 3 - 1, 1)) ||
        !some_row(dy - dy / 4, dy - 1, 2)) {
        return b->c;
    }
    if (!s.PageDark(x1 - dx / 3, x1, y0, y0 + dy / 8)) {
        return b->c;
    }
    // The arms are straight between the middles of their runs.
    const int32_t a = LastStrokeMiddle(s, dy / 8), m = LastStrokeMiddle(s, 3 * dy / 8);
    const int32_t l = LastStrokeMiddle(s, 5 * dy / 8), e = LastStrokeMiddle(s, 7 * dy / 8);
    if (a < 0 || m < 0 || l < 0 || e < 0 || s.Coverage(a, dy / 8, m, 3 * dy / 8) < 95 ||
        s.Coverage(l, 5 * dy / 8, e, 7 * dy / 8) < 95) {
        return b->c;
    }
    if (s.RightMargin(dy - 1 - dy / 4) <= dx / 8) {
        c = ShapeTools::Times(c, 99);
        if (s.Holes() > 0 && s.Hole(0).y1 < dy - 1 - dy / 3) {
            return b->c;
        }
    }
    if (s.yB != 0) {
        if (!context->ascender) {
            c = ShapeTools::Times(c, 99);
        }
        if (context->descender) {
            c = ShapeTools::Times(c, 99);
        }
    }
    setac(b, 'K', c);
    return b->c;
}

}  // namespace Ocr
