#include <algorithm>

#include "ocr/shape_recognisers.h"
#include "ocr/shape_tools.h"

namespace Ocr {

uint16_t shape_f(recognition_context* context) {
    const ShapeTools s(context);
    box* b = context->b;
    const int32_t x0 = s.x0, x1 = s.x1, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    const corner_probe& ul = s.Corner(kUpperLeft);
    const corner_probe& ll = s.Corner(kLowerLeft);
    const corner_probe& lr = s.Corner(kLowerRight);
    const corner_probe& ur = s.Corner(kUpperRight);
    if (!(dx > 2 && dy > 5 && s.Holes() <= 1 && ur.d2 <= 1024 && ul.d2 <= 2048 && b->dots == 0 &&
          s.yB - s.yM + 1 < dy) ||
        s.OuterCount() == 0) {
        return b->c;
    }
    // The contour: the stem's foot lies left, the hook reaches over to the right.
    const int32_t o1 = s.Near(ul.index, ll.index, x0 - dx / 2, (3 * y1 + 5 * y0) / 8);
    if (o1 < 0) {
        return b->c;
    }
    int32_t e2 = ll.index;
    if (ll.y < y1 - dy / 8) {
        e2 = s.Near(ll.index, lr.index, x0, y1 + dy / 4);
    }
    const int32_t o2 = e2 < 0 ? -1 : s.Near(o1, e2, x1, y1);
    if (o2 < 0 || s.Vx(o2) > x0 + dx / 2) {
        return b->c;
    }
    const int32_t o3 = s.Near(ul.index, o2, x1 + 2 * dx, (y0 + y1) / 2);
    const int32_t hook = s.Near(ur.index, ul.index, (x0 + 2 * x1) / 3, y0 - dy / 4);
    if (o3 < 0 || hook < 0 || s.Vx(o3) > s.Vx(hook) + dx / 8) {
        return b->c;
    }
    // The cross bar.
    int32_t bar = -1, bar_length = -1;
    for (int32_t y = (3 * dy + 4) / 32 + 2; y <= 5 * dy / 8; ++y) {
        const int32_t length = s.StrokeAfterLeft(y);
        if (length > bar_length) {
            bar_length = length;
            bar = y;
        }
    }
    if (bar < 0) {
        return b->c;
    }
    for (int32_t y = (3 * dy + 4) / 32 + 2; y <= 5 * dy / 8; ++y) {
        if (y > dy / 4) {
            if (s.LeftMargin(y) > 5 * dx / 8) {
                return b->c;
            }
            if (s.RowCrossings(y) != 1 && s.RowCrossings(y + 1) != 1 && y != bar) {
                return b->c;
            }
        }
    }
    const int32_t middle = (dx + 1) / 2;
    const int32_t half_top = s.TopMargin(middle) / 2;
    if (half_top > dy / 8 && s.LocalCrossings(0, half_top, middle, half_top) > 0 &&
        s.LocalCrossings(middle, half_top, dx - 1, half_top) > 0) {
        return b->c;
    }
    if (s.TopMargin(3 * dx / 4) > dy / 8 && s.TopMargin(3 * dx / 4 - 1) > dy / 8) {
        return b->c;
    }
    // The hook reaches out near the right edge in the top rows; the top of a t's stem, with
    // its bar lower down, stays far from it (small boxes pass the column test above).
    int32_t nearest = dx;
    for (int32_t y = 0; y <= dy / 8; ++y) {
        nearest = std::min(nearest, s.RightMargin(y));
    }
    if (nearest > dx / 4) {
        return b->c;
    }
    // The row below the bar that holds the stem alone: 3dy/4, or the base line when it lies
    // higher in the box.
    int32_t stem_row = 3 * dy / 4;
    if (s.yB != 0 && s.yB - y0 <= 3 * dy / 4 && s.yB - y0 > bar) {
        stem_row = s.yB - y0;
    }
    if (s.RowCrossings(stem_row) != 1) {
        return b->c;
    }
    int32_t stem = dx;
    for (int32_t y = bar; y <= dy - dy / 4 - 1; ++y) {
        const int32_t w = s.StrokeAfterLeft(y);
        if (w > 0) {
            stem = std::min(stem, w);
        }
    }
    if (!(bar_length >= 2 * stem || bar_length >= dx)) {
        return b->c;
    }
    int32_t c = bar_length < stem + dx / 8 + 2 ? 97 : 100;
    const int32_t top = s.Near(lr.index, ur.index, x0, y0);
    if (top >= 0 && s.Vy(top) - y0 <= dy / 16) {
        c = ShapeTools::Times(c, 95);
    }
    if (s.LeftMargin(dy / 4) > 1 && s.LocalDark(0, 0, 0, dy / 4)) {
        c = ShapeTools::Times(c, 95);
    }
    if (!s.PageLight(x0 + dx / 16, x1 - dx / 16, y0, y0)) {
        c = ShapeTools::Times(c, 98);
    }
    if (!context->ascender) {
        c = ShapeTools::Times(c, 98);
    }
    if (s.yD > 0 && context->descender && c < 99 && 8 * y1 >= 7 * s.yD + s.yB) {
        ++c;
    }
    setac(b, 'f', c);
    return b->c;
}

}  // namespace Ocr
