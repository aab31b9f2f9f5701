#include <algorithm>

#include "ocr/shape_recognisers.h"
#include "ocr/shape_tools.h"

namespace Ocr {

uint16_t shape_F(recognition_context* context) {
    const ShapeTools s(context);
    box* b = context->b;
    const int32_t x0 = s.x0, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    if (!(dx > 2 && dy > 4 && s.Holes() <= 1)) {
        return b->c;
    }
    if (!s.PageDark(x0 + dx / 2, x0 + dx / 2, y0, y0 + dy / 8) ||
        !s.PageDark(x0, x0 + dx / 4, y1 - dy / 4, y1 - dy / 4) ||
        !s.PageDark(x0, x0 + dx / 2, y0 + dy / 4, y0 + dy / 4)) {
        return b->c;
    }
    // No foot: the lowest rows stay clear on the right.
    int32_t widest = 0;
    for (int32_t y = dy - dy / 4; y < dy; ++y) {
        const int32_t r = s.RightMargin(y);
        if (r <= 2 || r < dx / 3) {
            return b->c;
        }
        widest = std::max(widest, r);
    }
    if (widest < dx / 2) {
        return b->c;
    }
    const int32_t stem = s.StrokeAfterLeft(dy - 1 - dy / 4);
    const int32_t stem_end = s.LeftMargin(dy - 1 - dy / 4) + stem;  // first column right of it
    bool bar = false;
    for (int32_t y = dy / 3; y <= dy - 2 - dy / 3 && !bar; ++y) {
        const int32_t w = s.StrokeAfterLeft(y);
        if (!(w > dx / 3 && w > stem + 1)) {
            continue;
        }
        // The middle bar stands apart from the top one: light lies between them right of the
        // stem (the shoulder of a bold r, where its arm runs into the stem, is no bar).
        for (int32_t x = stem_end; x < s.LeftMargin(y) + w && !bar; ++x) {
            bar = s.LocalCrossings(x, 0, x, y) >= 2;
        }
    }
    if (!bar) {
        return b->c;
    }
    if (s.LocalDark(dx - 1 - dx / 4, dx - 1, dy - 1 - dy / 4, dy - 1) ||
        !s.LocalDark(dx - 1, dx - 1, 0, dy / 3) || s.Holes() > 0) {
        return b->c;
    }
    int32_t c = 100;
    if (s.RightMargin(dy - 1) <= dx / 3) {
        if (s.RightMargin((dy + 4) / 8) > dx / 8 || s.Dark(0, dy - 3)) {
            return b->c;
        }
        c = 99;
    }
    if (!context->ascender && s.yM - y0 >= dy / 8 && s.ColumnCrossings(2 * dx / 3) < 2) {
        c = ShapeTools::Times(c, 90);
    }
    if (context->descender) {
        c = ShapeTools::Times(c, 99);
    }
    setac(b, 'F', c);
    return b->c;
}

}  // namespace Ocr
