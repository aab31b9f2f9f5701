#include <algorithm>
#include <cstdlib>

#include "ocr/shape_recognisers.h"
#include "ocr/shape_tools.h"

namespace Ocr {

// Two upright stems joined by a bar in the middle third.
uint16_t shape_H(recognition_context* context) {
    const ShapeTools s(context);
    box* b = context->b;
    const int32_t x0 = s.x0, x1 = s.x1, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    if (!(dx > 2 && dy > 3 && s.Holes() <= 1)) {
        return b->c;
    }
    if ((s.RowCrossings(dy / 4) != 2 && s.RowCrossings(dy / 4 - 1) != 2) ||
        (s.RowCrossings(3 * dy / 4) != 2 && s.RowCrossings(3 * dy / 4 + 1) != 2)) {
        return b->c;
    }
    if (s.LeftMargin(dy / 8) + s.RightMargin(dy / 8) > dx / 2) {
        return b->c;
    }
    auto page_sum = [&](int32_t y) {
        return s.PageRun(kRight, x0, y, dx, false) + s.PageRun(kLeft, x1, y, dx, false);
    };
    int32_t largest = 0;
    for (int32_t y = y0 + dy / 10; y <= y1 - dy / 10 - 1; ++y) {
        const int32_t sum = page_sum(y);
        if (sum > dx / 2) {
            return b->c;
        }
        largest = std::max(largest, sum);
    }
    for (int32_t y = dy / 4; y <= dy - dy / 4 - 2; ++y) {
        if (s.LeftMargin(y) + s.RightMargin(y) < largest - dx / 5) {
            return b->c;
        }
    }
    int32_t bar = -1, reach = -1;
    for (int32_t y = y0 + dy / 3; y <= y1 - dy / 3 - 1; ++y) {
        const int32_t l = s.PageRun(kRight, x0, y, dx, false);
        const int32_t r = l + s.PageRun(kRight, x0 + l, y, dx, true);
        if (r > reach) {
            reach = r;
            bar = y;
        }
    }
    if (bar < 0 || reach <= dx / 2 ||
        (s.PageCrossings(x0, bar, x1, bar) != 1 &&
         s.PageCrossings(x0, bar + 1, x1, bar + 1) != 1)) {
        return b->c;
    }
    for (int32_t y = bar - y0; y < dy - dy / 4; ++y) {
        if (s.RowCrossings(y) > 2 && s.RowCrossings(y + 1) > 2) {
            return b->c;
        }
    }
    bool open_top = false, open_bottom = false, single = false;
    for (int32_t x = x0 + dx / 4; x <= x1 - dx / 4; ++x) {
        open_top = open_top || !s.PageDark(x, x, y0, y0 + dy / 4);
        open_bottom = open_bottom || !s.PageDark(x, x, y1 - dy / 4, y1);
        single = single || s.PageCrossings(x, y0 + dy / 8, x, y1 - dy / 8) == 1;
    }
    if (!open_top || !open_bottom || !single) {
        return b->c;
    }
    bool top_two = false, bottom_two = false;
    for (int32_t y = y0; y <= y0 + dy / 4 && !top_two; ++y) {
        top_two = s.PageCrossings(x0, y, x1, y) == 2;
    }
    for (int32_t y = y1 - dy / 4; y <= y1 && !bottom_two; ++y) {
        bottom_two = s.PageCrossings(x0, y, x1, y) == 2;
    }
    // Both stems stand up to the top: an H's upper left corner is as dark as its upper right
    // one (the stem of an ff ligature's first f bends into its hook below the top).
    if (!top_two || !bottom_two || !s.PageDark(x1 - dx / 8, x1, y0, y0 + dy / 8) ||
        !s.PageDark(x0, x0 + dx / 8, y1 - dy / 8, y1) ||
        !s.PageDark(x0, x0 + dx / 8, y0, y0 + dy / 8)) {
        return b->c;
    }
    const int32_t r1 = s.RightMargin(dy / 4), r2 = s.RightMargin(dy / 2);
    const int32_t r3 = s.RightMargin(dy - 1 - dy / 4);
    if (r1 > dx / 2 || r2 < r1 - dx / 4 || r2 > r1 + dx / 8 || r3 < r2 - dx / 4 ||
        r3 > r2 + dx / 8 || std::abs(r1 + r3 - 2 * r2) > dx / 16 + 1) {
        return b->c;
    }
    if (s.PageCrossings(x0, y0, x1, y1) < 2 || s.Holes() > 0) {
        return b->c;
    }
    int32_t c = context->descender ? 99 : 100;
    if (!context->ascender) {
        c = ShapeTools::Times(c, 98);
    }
    setac(b, 'H', c);
    return b->c;
}

}  // namespace Ocr
