/*
 * Weighs a box as a small r and as a capital R, each test either rejecting with 0 or passing the
 * weight through Times. SmallR looks for one stem on the left with an arm at the top and white
 * below it; CapitalR for an upright stem, a closed or nearly closed bowl and two separate legs.
 * shape_rR tries both independently and gives setac only positive weights, so a box that fits
 * neither keeps the code it had.
 */
#include <algorithm>

#include "ocr/shape_recognisers.h"
#include "ocr/shape_tools.h"

namespace Ocr {

namespace {

int32_t SmallR(const ShapeTools& s, const recognition_context* context) {
    const int32_t dx = s.dx, dy = s.dy;
    if (!(dx > 1 && dy > 3 && 2 * dy >= s.yB - s.yA)) {
        return 0;
    }
    // A hole is tolerated only in the upper left quarter, where the arm meets the stem.
    if (s.Holes() > 0 && (s.Hole(0).y1 > dy / 2 || s.Hole(0).x1 > dx / 2)) {
        return 0;
    }
    const int32_t arm = s.RightMargin(dy / 2);
    if (arm <= dx / 8) {
        return 0;
    }
    int32_t c = arm > dx / 2 ? 100 : 99;
    if (s.TopMargin(dx - 1 - arm / 2) > dy / 8) {
        c = ShapeTools::Times(c, 99);
    }
    // Boxes with dx above 4 need more white under the arm than the first test asked: with dx = 16
    // a margin of 4 is rejected, and 5 passes with a weight of 99.
    if (dx > 4 && arm <= dx / 8 + 2) {
        return 0;
    }
    for (int32_t y = dy / 2; y <= dy - dy / 4 - 1; ++y) {
        if (s.RowCrossings(y) != 1) {
            return 0;
        }
    }
    for (int32_t y = dy / 2; y <= dy - (dy + 20) / 32 - 1; ++y) {
        // The last condition keeps the middle of the stem left of the box's centre: with dx = 16,
        // a margin of 2 and a stroke of 5 give 9 and pass, while 5 and 6 give 16 and fail.
        const int32_t l = s.LeftMargin(y);
        if (l > 3 * dx / 8 || l > s.RightMargin(y) || 2 * l + s.StrokeAfterLeft(y) >= dx) {
            return 0;
        }
    }
    for (int32_t x = dx / 2; x <= dx - dx / 8 - 1; ++x) {
        if (!s.LocalDark(x, x, 0, (dy + 2) / 4)) {
            return 0;
        }
    }
    if (s.RightMargin(dy - 1 - dy / 4) > 5 * dx / 8 &&
        s.LocalDark(dx - 1 - dx / 8, dx - 1, dy - 1 - dy / 4, dy - 1)) {
        return 0;
    }
    // Two strokes must show in both rows of a pair to reject, so a single notched row near the
    // foot does no harm.
    for (int32_t y = 3 * dy / 4; y + dy / 32 + 1 < dy; ++y) {
        if (s.RowCrossings(y) == 2 && s.RowCrossings(y + dy / 32 + 1) == 2) {
            return 0;
        }
    }
    if (s.BottomMargin(dx - 1 - dx / 4) < dy / 4) {
        c = ShapeTools::Times(c, 98);
    }
    if (s.LocalCrossings(dx - 1, 0, dx - 1, 3 * dy / 4) > 1) {
        c = ShapeTools::Times(c, 95);
    }
    if (!(s.ColumnCrossings(dx / 2) < 3 || s.ColumnCrossings(dx / 2 + 1) <= 2)) {
        return 0;
    }
    if (s.b->dots > 0) {
        c = ShapeTools::Times(c, 98);
    }
    if (context->ascender) {
        c = ShapeTools::Times(c, 96);
    }
    if (context->descender) {
        c = ShapeTools::Times(c, 97);
    }
    return c;
}

int32_t CapitalR(const ShapeTools& s, const recognition_context* context) {
    const int32_t x0 = s.x0, x1 = s.x1, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    if (!(dx > 2 && dy > 3 && s.Holes() <= 2)) {
        return 0;
    }
    // Two legs must show near the bottom, and the middle column may not stay white for more than
    // half of dy from the upper quarter down.
    if (s.PageCrossings(x0, y1 - dy / 8, x1, y1 - dy / 8) <= 1 ||
        s.LocalRun(kDown, dx / 2, dy / 4, dy, false) > dy / 2) {
        return 0;
    }
    for (int32_t y = y0 + dy / 8; y <= y1 - dy / 8; ++y) {
        if (!s.PageDark(x0, x0 + dx / 2, y, y)) {
            return 0;
        }
    }
    // The stem stands upright at the left edge up to the top; the slanted left leg of an A
    // starts far in from it there.
    if (s.LeftMargin(dy / 8) > dx / 4) {
        return 0;
    }
    for (int32_t x = x0 + 3 * dx / 8; x <= x1 - dx / 4; ++x) {
        if (!s.PageDark(x, x, y0, y0 + dy / 4)) {
            return 0;
        }
    }
    const int32_t gap = s.LegGap(x0 + dx / 4, x1 - dx / 4);
    // With dy = 24 a gap of 3 rejects, 4 or 5 starts at 80, and 6 or more at 100.
    if (gap <= dy / 8) {
        return 0;
    }
    int32_t c = gap < dy / 4 ? 80 : 100;
    if (s.Holes() > 1) {
        return 0;
    }
    if (s.Holes() == 0) {
        // An open bowl costs weight once, and twice when the part above the legs shows no hole
        // either.
        if (s.PageHoles(x0, x1, y0, y1 - dy / 3) == 0) {
            c = ShapeTools::Times(c, 90);
        }
        c = ShapeTools::Times(c, 90);
    } else if (s.Hole(0).y1 > 3 * dy / 4) {
        c = ShapeTools::Times(c, 95);
    }
    if (!context->ascender) {
        c = ShapeTools::Times(c, 98);
    }
    if (context->descender) {
        c = ShapeTools::Times(c, 98);
    }
    return c;
}

}  // namespace

uint16_t shape_rR(recognition_context* context) {
    const ShapeTools s(context);
    box* b = context->b;
    if (const int32_t c = SmallR(s, context); c > 0) {
        setac(b, 'r', c);
    }
    if (const int32_t c = CapitalR(s, context); c > 0) {
        setac(b, 'R', c);
    }
    return b->c;
}

}  // namespace Ocr
