#include "ocr/shape_recognisers.h"

#include <algorithm>

#include "ocr/shape_tools.h"

namespace Ocr {

uint16_t shape_h(recognition_context* context) {
    const ShapeTools s(context);
    box* b = context->b;
    const int32_t dx = s.dx, dy = s.dy, x0 = s.x0, x1 = s.x1, y0 = s.y0, y1 = s.y1;
    const corner_probe* corner = context->corners;
    // 1. Preconditions.
    if (!(dx > 2 && dy > 3 && context->holes.count <= 1 && corner[kUpperRight].d2 >= 512 &&
          corner[kUpperLeft].d2 <= 1024 && corner[kLowerLeft].d2 <= 1024 &&
          corner[kLowerRight].d2 <= 1024)) {
        return b->c;
    }
    // 2. The inner top of the arch lies in the middle half.
    const int32_t outer = b->num_frames > 0 ? b->frame_end[0] : 0;
    if (outer == 0) {
        return b->c;
    }
    int32_t ya = y1 + 1;
    for (int32_t i = corner[kLowerLeft].index, steps = 0; steps <= outer; ++steps) {
        ya = std::min(ya, b->vectors[i][1]);
        if (b->vectors[i][1] <= y0 || i == corner[kLowerRight].index) {
            break;
        }
        i = (i + 1) % outer;
    }
    if (ya - y0 < dy / 4 || y1 - ya < dy / 4) {
        return b->c;
    }
    // 3. Local regions.
    if (!s.LocalDark(0, dx / 2, dy / 8, dy / 8) || !s.LocalDark(0, dx / 2, dy / 2, dy / 2) ||
        !s.LocalDark(dx / 2, dx - 1, dy - 1 - dy / 3, dy - 1 - dy / 3) ||
        !s.LocalDark(dx / 2, dx / 2, dy / 5, dy - 1 - dy / 3)) {
        return b->c;
    }
    const int32_t right = dx - 1 - dx / 3;
    if (s.LocalDark(right, dx - 1, 0, 1) || s.LocalDark(right, dx - 1, 1, dy / 6) ||
        (dy > 18 && s.LocalDark(right, dx - 1, dy / 6, dy / 5)) ||
        !s.LocalDark(right, dx - 1, dy - 1 - dy / 4, dy - 1)) {
        return b->c;
    }
    // 4. A gap between the legs (page).
    if (!(x0 + dx / 3 < x1 - dx / 3)) {
        return b->c;
    }
    bool gap = false;
    for (int32_t k = x0 + dx / 3; k < x1 - dx / 3 && !gap; ++k) {
        gap = !s.PageDark(k, k, y1 - dy / 4, y1);
    }
    if (!gap) {
        return b->c;
    }
    // 5. Two legs below, one stem above (page).
    int32_t legs = 0;
    for (int32_t y = y0 + dy / 3; y <= y1 && legs < dy / 4; ++y) {
        legs += s.PageCrossings(x0, y, x1, y) == 2;
    }
    int32_t stem = 0;
    for (int32_t y = y0; y <= y0 + dy / 2 && stem < dy / 4; ++y) {
        stem += s.PageCrossings(x0, y, x0 + dx / 2, y) == 1;
    }
    if (legs < dy / 4 || stem < dy / 4) {
        return b->c;
    }
    // 6. No closed bowl in the middle.
    for (int32_t i = 0; i < std::min(context->holes.count, 3); ++i) {
        const hole_entry& hole = context->holes.largest[i];
        if (hole.y0 > dy / 3 && hole.y1 < dy - 1 - dy / 3) {
            return b->c;
        }
    }
    // 7. The right side.
    const int32_t ra = s.RightMargin(dy / 3);
    const int32_t rb = s.RightMargin(dy / 2);
    if (ra + dx / 8 < rb && dx / 8 + s.RightMargin(dy - 1 - dy / 8) < rb) {
        return b->c;
    }
    // 8. The left foot.
    int32_t c = 100;
    const int32_t foot = s.LeftMargin(dy - 1 - dy / 4);
    if (foot > 1 && s.PageCrossings(x0, y0 + dy / 8 + 2, x0, y0 + dy / 2) == 1) {
        c = foot >= 7 ? 0 : 99 - (1 << foot);
        if (s.PageCrossings(x0, y0, x0, y0 + dy / 8 + 2) == 0) {
            c = ShapeTools::Times(c, 97);
        }
        if (s.PageCrossings(x0 + dx / 2, y0, x0 + dx / 2, y0 + dy / 8 + 2) == 1) {
            c = ShapeTools::Times(c, 97);
        }
    }
    if (c <= 0) {
        return b->c;
    }
    // 9. The top of the arch. It springs from the stem at the mean line: where the line is
    // known, a column whose top lies more than a quarter of the x-height below it is no arch
    // (the arms of a serif k meet the stem in the lower half of the x-height).
    const int32_t n = s.LeftMargin(dy / 4);
    const int32_t stroke = s.LocalRun(kRight, n, dy / 4, dx, true);
    int32_t deepest = 5 * dy / 8;
    if (s.yM != 0 && s.yB > s.yM) {
        deepest = std::min(deepest, s.yM - y0 + (s.yB - s.yM) / 4);
    }
    for (int32_t column = n + stroke + 1; column <= dx - dx / 3 - 1; ++column) {
        if (s.TopMargin(column) > deepest) {
            c = ShapeTools::Times(c, 98);
        }
    }
    // 10. The left column.
    if (s.PageCrossings(x0, y0 + (dy + 3) / 8, x0, y1) > 1) {
        c = ShapeTools::Times(c, 98);
    }
    // 11. The right leg.
    const int32_t r = s.RightMargin(3 * dy / 4);
    if (r > dx / 4 && s.LocalRun(kUp, dx - 1 - r, dy - 1, dy, true) > dy / 2) {
        c = ShapeTools::Times(c, 94);
    }
    // 12. The upper right (local).
    const int32_t top_row = dy / 16 + 1;
    const int32_t upper = s.RightMargin(top_row);
    if (upper < dx / 4) {
        c = ShapeTools::Times(c, 98);
    }
    const int32_t column = dx / 8 + dx - upper + 1;
    if (s.LocalCrossings(column, 0, column, top_row) > 0) {
        c = ShapeTools::Times(c, 95);
    }
    // 13. The upper right (page).
    if (s.PageRun(kLeft, x1, y0 + dy / 16 + 1, dx, false) < dx / 4) {
        c = ShapeTools::Times(c, 98);
    }
    if (s.PageRun(kLeft, x1, y0, dx, false) < dx / 4) {
        c = ShapeTools::Times(c, 98);
    } else if (s.PageRun(kLeft, x1, y0 + 1, dx, false) < dx / 4) {
        c = ShapeTools::Times(c, 98);
    }
    // 14.-15. Closing adjustments.
    if (context->holes.count > 0) {
        c = ShapeTools::Times(c, 97);
    }
    if (b->m2 != 0) {
        if (context->descender) {
            c = ShapeTools::Times(c, 98);
        }
        if (!context->ascender) {
            c = ShapeTools::Times(c, 97);
        }
    } else {
        c = ShapeTools::Times(c, 99);
    }
    setac(b, 'h', c);
    return b->c;
}

}  // namespace Ocr
