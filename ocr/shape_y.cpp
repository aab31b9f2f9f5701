/*
 * Reads a y in two independent forms and records each one that succeeds, so one box can receive
 * both 'y' and 'Y'. StemForm finds the deepest point between the arms and follows the stem below
 * it. UsualForm finds the arm tops and the crotch, then checks arms and tail as covered lines.
 * Each form returns 0 for a refusal and otherwise a weight, with the letter in *code. The letter
 * depends on guide line information as well as on the shape.
 */
#include <algorithm>

#include "ocr/shape_recognisers.h"
#include "ocr/shape_tools.h"

namespace Ocr {

namespace {

// A y whose arms join a straight stem (the Y shape, or a y with a straight tail).
int32_t StemForm(const ShapeTools& s, const recognition_context* context, uint16_t* code) {
    const int32_t dx = s.dx, dy = s.dy;
    if (!(dx > 2 && dy > 3 && s.Holes() <= 1)) {
        return 0;
    }
    int32_t c = s.Holes() == 1 ? 97 : 100;
    // Each pair looks at two neighbouring places, so one ragged edge row or column does not refuse
    // the letter.
    if ((s.RowCrossings(dy / 8) <= 1 && s.RowCrossings(1) <= 1) ||
        (s.RowCrossings(dy - 1) != 1 && s.RowCrossings(dy - 2) != 1) ||
        (s.ColumnCrossings(dx - 1) != 1 && s.ColumnCrossings(dx - 2) != 1) ||
        (s.LocalCrossings(dx / 3, dy / 4, dx / 3, dy - 1) != 2 &&
         s.LocalCrossings(dx / 2, dy / 4, dx / 2, dy - 1) != 2)) {
        return 0;
    }
    int32_t h = -1, column = 0;
    // The crotch is the column of the middle half whose white run from the top is longest, so h is
    // also its first dark row. For dy 32 it must lie between rows 12 and 24.
    for (int32_t x = dx / 4; x < dx - dx / 4; ++x) {
        const int32_t top = s.TopMargin(x);
        if (top > h) {
            h = top;
            column = x;
        }
    }
    if (h < 3 * dy / 8 || h > 12 * dy / 16) {
        return 0;
    }
    const int32_t row = dy / 8;
    // The white run must end at a dark pixel on both sides; reaching the box edge means that an
    // arm is missing.
    if (column - s.LocalRun(kLeft, column, row, dx, false) < 0) {
        return 0;
    }
    const int32_t r = column + s.LocalRun(kRight, column, row, dx, false);
    if (r >= dx) {
        return 0;
    }
    for (int32_t y = dy / 8; y < h - dy / 8; ++y) {
        if (s.LocalCrossings(column, y, dx - 1, y) != 1 || s.LocalCrossings(0, y, column, y) < 1) {
            return 0;
        }
    }
    // Below the crotch the stem stands alone: a second stroke there, down to the base line, is
    // a letter before the y joined to its arm (the stem of a bold r whose arm runs into it).
    int32_t alone = 0, beside = 0;
    for (int32_t y = h + dy / 8; y < dy - 1 - dy / 4; ++y) {
        (s.RowCrossings(y) == 1 ? alone : beside) += 1;
    }
    // Ties pass, including 0 to 0 when the box is too low to have rows in this range.
    if (beside > alone) {
        return 0;
    }
    const int32_t low = dy - 1 - dy / 8;
    const int32_t j = s.RightMargin(low);
    if (dx - 1 - j > 6 * dx / 8) {
        c = ShapeTools::Times(c, 99);
    }
    if (s.RightMargin(dy - 1) < 1 || s.Coverage(r, dy / 8, dx - 1 - j, low) < 95) {
        return 0;
    }
    // The shape is the same for both letters, so the guide lines decide. A box with both ascender
    // and descender is 'Y' when less than 14 high, otherwise 'y' at a cost.
    if (!context->descender) {
        if (context->ascender) {
            *code = 'Y';
        } else {
            *code = 'y';
            c = ShapeTools::Times(c, 98);
        }
    } else if (!context->ascender) {
        *code = 'y';
    } else if (dy < 14) {
        *code = 'Y';
    } else {
        *code = 'y';
        c = ShapeTools::Times(c, 98);
    }
    return c;
}

// The usual y: two arms meeting at a crotch, the right one going on down into the tail.
int32_t UsualForm(const ShapeTools& s, const recognition_context* context, uint16_t* code) {
    const int32_t x0 = s.x0, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    if (!(dx > 2 && dy > 3 && s.Holes() <= 1)) {
        return 0;
    }
    // A tail that reaches the left edge near the bottom allows the left arm to start further in:
    // with dx 16, up to column 8 instead of 6.
    const int32_t reach = s.PageDark(x0, x0, y1 - dy / 8, y1) ? dx / 2 : 3 * dx / 8;
    if (!s.PageDark(x0, x0 + reach, y0 + dy / 8, y0 + dy / 8)) {
        return 0;
    }
    const int32_t low = dy - 1 - dy / 8;
    if ((s.RowCrossings(dy / 8) != 2 && s.RowCrossings(1) != 2) ||
        s.LocalDark(dx / 2, dx / 2, 0, 1) ||
        (s.RowCrossings(dy - 1) != 1 && s.RowCrossings(dy - 2) != 1) ||
        (s.ColumnCrossings(dx - 1) != 1 && s.ColumnCrossings(dx - 2) != 1 &&
         s.ColumnCrossings(dx - 1 - dx / 8) != 1) ||
        s.RightMargin(low) + dx / 8 + 1 < s.LeftMargin(low)) {
        return 0;
    }
    int32_t deepest = -1;
    for (int32_t x = dx / 4; x < dx - dx / 4; ++x) {
        deepest = std::max(deepest, s.TopMargin(x));
    }
    if (deepest < 2 * dy / 8 || deepest > 10 * dy / 16) {
        return 0;
    }
    // The arms' tops: the rows of the smallest right and left white runs in the top quarter.
    int32_t crow = 0, erow = 0, dval = dx + 1, rmin = dx + 1;
    // The start value dx + 1 lets row 0 win first, and the strict comparisons then keep the
    // topmost of equal rows.
    for (int32_t r = 0; r < dy / 4; ++r) {
        if (s.RightMargin(r) < rmin) {
            rmin = s.RightMargin(r);
            crow = r;
        }
        if (s.LeftMargin(r) < dval) {
            dval = s.LeftMargin(r);
            erow = r;
        }
    }
    if (crow > dy / 8) {
        return 0;
    }
    // The crotch: the narrowest gap between the arms.
    int32_t g = -1, f = 0, gap = dx + 1;
    // Equal gaps move the crotch down, because k <= gap takes the later row. With dx 20, right
    // margin 3, arm 3 and a gap of 4, the gap covers columns 10 to 13 and f is 11.
    for (int32_t r = dy / 4; r < 3 * dy / 4 && s.RowCrossings(r) >= 2; ++r) {
        const int32_t right = s.RightMargin(r), arm = s.StrokeBeforeRight(r);
        const int32_t k = s.LocalRun(kLeft, dx - 1 - right - arm, r, dx, false);
        if (k <= gap) {
            gap = k;
            g = r;
            f = dx - 1 - right - arm - k / 2;
        }
    }
    if (g < 0) {
        return 0;
    }
    // Steps from the last gap row into the joined stroke and takes the middle of its dark run: for
    // dy 32, g 15 becomes 18, and a run of 4 puts cy at 20.
    g += dy / 16 + 1;
    const int32_t v = s.LocalRun(kDown, f, g, gap, true);
    const int32_t cy = g + v / 2;
    const int32_t m = s.LocalRun(kRight, dval, erow, dx, true);
    const int32_t lx = dval + m / 2;
    const int32_t i = s.LocalRun(kLeft, dx - 1, crow, dx, true);
    const int32_t rx = dx - i / 2 - 1;
    int32_t k = dx - 1 - s.RightMargin(low);
    if (k > 6 * dx / 8) {
        return 0;
    }
    int32_t least = dx + 1;
    // The tail line normally ends at the stroke's right edge. If the right margin widens again
    // going up from the bottom, the foot sticks out to the right, and the line aims at the
    // stroke's middle instead.
    for (int32_t r = dy - 1; r >= dy - dy / 4; --r) {
        const int32_t margin = s.RightMargin(r);
        if (margin > least + dx / 16 + 1) {
            k = k - s.LocalRun(kLeft, k, low, dx, true) / 2;
            break;
        }
        least = std::min(least, margin);
    }
    auto line = [&](int32_t xa, int32_t ya, int32_t xb, int32_t yb) {
        return s.Coverage(xa, ya, xb, yb) >= 95;
    };
    if (!(line(lx, erow, f, cy) || line(lx, erow, f - 1, cy))) {
        return 0;
    }
    // A second try starts further right and lower within the right arm's top, for an arm whose
    // first start point gives no covered line.
    if (!(line(rx, crow, f, cy) || line(rx, crow, f - 1, cy))) {
        const int32_t ax = rx + std::min(s.LocalRun(kRight, rx, crow, dx / 4, true), dx / 4);
        const int32_t ay = crow + std::min(s.LocalRun(kDown, ax, crow, dy / 8, true), dy / 8);
        if (!line(ax, ay, f, cy)) {
            return 0;
        }
    }
    if (!line(f, cy, k, low)) {
        return 0;
    }
    int32_t c = 100;
    // A low crotch without a descender, with both arms running straight on to the foot, is a v.
    // Boxes up to 4 wide are too coarse to tell and keep a weight of 98.
    if (cy >= 5 * dy / 8 && !context->descender && s.Coverage(lx, erow, k, low) >= 96 &&
        s.Coverage(rx, crow, k, low) >= 96) {
        if (dx > 4) {
            return 0;
        }
        c = 98;
    }
    // The three tests add up. With q 4, a spread of 9 lowers 100 to 94, 8 to 96 and 7 to 98, while
    // 6 costs nothing.
    const int32_t spread = s.LeftMargin(dy / 8) + s.LeftMargin(dy - 1);
    const int32_t q = s.LeftMargin(dy / 2);
    if (spread > 2 * q) {
        c = ShapeTools::Times(c, 98);
    }
    if (spread >= 2 * q) {
        c = ShapeTools::Times(c, 98);
    }
    if (spread + 1 >= 2 * q) {
        c = ShapeTools::Times(c, 98);
    }
    if (!context->ascender && !context->descender) {
        c = ShapeTools::Times(c, 98);
    }
    *code = 'y';
    // With yA 10 and yM 20, a box whose top is above row 18 becomes 'Y'.
    if (s.yM != 0 && y0 < s.yM - (s.yM - s.yA) / 4) {
        *code = 'Y';
        if (context->descender) {
            c = ShapeTools::Times(c, 98);
        }
    }
    return c;
}

}  // namespace

uint16_t recognize_y_Y(recognition_context* context) {
    const ShapeTools s(context);
    box* b = context->b;
    uint16_t code = 'y';
    const int32_t stem = StemForm(s, context, &code);
    // Recorded before UsualForm runs, because that form may overwrite code.
    if (stem > 0) {
        setac(b, code, stem);
    }
    const int32_t usual = UsualForm(s, context, &code);
    if (usual > 0) {
        setac(b, code, usual);
    }
    return b->c;
}

}  // namespace Ocr
