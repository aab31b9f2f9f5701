#include "ocr/shape_recognisers.h"
#include "ocr/shape_tools.h"

namespace Ocr {

// Two arms meeting at the bottom, the notch between them open at the top.
uint16_t shape_vV(recognition_context* context) {
    const ShapeTools s(context);
    box* b = context->b;
    const int32_t x0 = s.x0, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    if (!(dx > 2 && dy > 3 && s.Holes() <= 1)) {
        return b->c;
    }
    const int32_t n = dx / 2 + s.LocalRun(kRight, dx / 2, 0, dx, true);
    const int32_t depth = s.LocalRun(kDown, n, 0, dy, false);
    if (n > 3 * dx / 4 || depth < dy / 4 + 1) {
        return b->c;
    }
    const int32_t bottom = y0 + depth - 1;
    if (!s.PageDark(x0, x0 + n - 1, bottom, bottom) ||
        !s.PageDark(x0 + n + 1, s.x1, bottom, bottom) ||
        !s.PageDark(x0 + n, x0 + n, y0 + dy / 2, y1)) {
        return b->c;
    }
    if (s.PageDark(x0 + n, x0 + n, y0, y0 + dy / 3) &&
        s.PageDark(x0 + n + 1, x0 + n + 1, y0, y0 + dy / 3)) {
        return b->c;
    }
    if (s.LocalCrossings(0, dy / 8, dx / 2 + 1, dy / 8) != 1 &&
        s.LocalCrossings(0, dy / 16, dx / 2 + 1, dy / 16) != 1 &&
        s.LocalCrossings(dx / 2 + 1, dy / 8, dx - 1, dy / 8) != 1) {
        return b->c;
    }
    // The arms close in: a quarter above the bottom the shape is at least a quarter of the box
    // narrower than near the top. Upright stems with the same notch (u, U, H, M, N) keep their
    // width, serifs included.
    const int32_t low = dy - 1 - dy / 4;
    if (s.LeftMargin(low) + s.RightMargin(low) <
        s.LeftMargin(dy / 8) + s.RightMargin(dy / 8) + dx / 4) {
        return b->c;
    }
    int32_t c = ShapeTools::Times(100, 99);
    if (s.LeftMargin(dy - 1) < s.LeftMargin(dy - 1 - dy / 4)) {
        c = ShapeTools::Times(c, 96);
    }
    if (context->descender) {
        c = ShapeTools::Times(c, 99);
    }
    setac(b, context->ascender ? 'V' : 'v', c);
    return b->c;
}

}  // namespace Ocr
