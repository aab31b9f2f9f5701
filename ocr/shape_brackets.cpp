#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "ocr/ocr_job.h"
#include "ocr/shape_recognisers.h"
#include "ocr/shape_tools.h"

namespace Ocr {

namespace {

constexpr int32_t kStraightArm = 0x10000;

// '>' from the outer contour: an inner notch on the left between two straight arms, a tip on
// the right between two more. Answers the certainty, 0 when the contour is no '>'.
int32_t RightAngle(const ShapeTools& s, const recognition_context* context) {
    const int32_t dx = s.dx, dy = s.dy;
    if (!(dx > 1 && dy > 2) || s.OuterCount() == 0) {
        return 0;
    }
    if (!(s.Holes() == 0 || (s.Holes() == 1 && dx >= 6 && dy >= 6))) {
        return 0;
    }
    if (!s.Usable(kUpperLeft) || !s.Usable(kLowerLeft)) {
        return 0;
    }
    const corner_probe &ul = s.Corner(kUpperLeft), &ll = s.Corner(kLowerLeft);
    if (ll.y - ul.y < dy / 2 || ul.index == ll.index) {
        return 0;
    }
    const int32_t h = s.Notch(s.Next(ul.index), ll.index, ShapeTools::kMaxX);
    const int32_t hx = s.Vx(h), hy = s.Vy(h);
    int32_t q = 2 * hx - ul.x - ll.x < dx ? 99 : 100;
    if (std::abs(ll.y + ul.y - 2 * hy) > dy + 2 || 2 * hx <= ul.x + ll.x) {
        return 0;
    }
    const int32_t upper_inner = s.Deviation(ul.index, h);
    const int32_t lower_inner = s.Deviation(h, ll.index);
    if (upper_inner < 0 || upper_inner > kStraightArm || lower_inner < 0 ||
        lower_inner > kStraightArm) {
        return 0;
    }
    const int32_t t = s.Notch(s.Next(ll.index), ul.index, ShapeTools::kMaxX);
    const int32_t tx = s.Vx(t), ty = s.Vy(t);
    if (2 * tx <= ul.x + ll.x || std::abs(ul.y + ll.y - 2 * ty) > (dy + 2) / 4 || tx <= ul.x ||
        tx <= ll.x) {
        return 0;
    }
    const int32_t upper_outer = s.Deviation(t, ul.index);
    const int32_t lower_outer = s.Deviation(ll.index, t);
    if (upper_outer < 0 || upper_outer > kStraightArm || lower_outer < 0 ||
        lower_outer > kStraightArm) {
        return 0;
    }
    for (const int32_t d : {upper_inner, lower_inner, upper_outer, lower_outer}) {
        q -= 100 * d / (1 << 20);
    }
    if (context->descender) {
        q = ShapeTools::Times(q, 98);
    }
    if (context->ascender) {
        q = ShapeTools::Times(q, 99);
    }
    return q;
}

// Every row is at most five eighths full, and at most two rows (none in a short box) cross
// other than one stroke: one slanted or curved stroke.
bool OneThinStroke(const ShapeTools& s) {
    int32_t odd = 0;
    for (int32_t r = 0; r < s.dy; ++r) {
        if (s.LeftMargin(r) + s.RightMargin(r) < 3 * s.dx / 8) {
            return false;
        }
        if (s.RowCrossings(r) != 1) {
            ++odd;
        }
    }
    return odd <= 2 && !(odd > 0 && s.dy < 16);
}

void Slashes(const ShapeTools& s, box* b) {
    const int32_t dx = s.dx, dy = s.dy;
    if (!(dx > 3 && dy > 2 && dy != 3 && s.Holes() == 0)) {
        return;
    }
    const int32_t p = dy / 2, q = (dy - 1) / 2;
    const int32_t f =
        std::abs(s.LeftMargin(q) + s.LeftMargin(p) - s.RightMargin(q) - s.RightMargin(p) - 2);
    if (f > dx / 2 + 1) {
        return;
    }
    const int32_t c = f <= dx / 2 ? 100 : 99;
    const int32_t step = dx / 6 + 1;
    for (int32_t r = 1; r < dy; ++r) {
        if (std::abs(s.LeftMargin(r) - s.LeftMargin(r - 1)) > step) {
            return;
        }
    }
    for (int32_t r = dy / 16 + 1; r < dy; ++r) {
        if (std::abs(s.RightMargin(r) - s.RightMargin(r - 1)) > step) {
            return;
        }
    }
    const int32_t h = s.LeftMargin(0), i = s.LeftMargin(dy - 1);
    const int32_t m = s.RightMargin(dy / 16), g = s.RightMargin(dy - 1);
    if (m <= dx / 8 && i <= dx / 8 && h + g > dx + dx / 4) {
        setac(b, '/', c);
    } else if (h <= dx / 8 && g <= dx / 8 && i + m > dx + dx / 4) {
        setac(b, '\\', c);
    }
}

// '<' (wide or upright) and the round brackets.
void AngleAndRound(const ShapeTools& s, box* b) {
    const int32_t dx = s.dx, dy = s.dy;
    if (!(dx > 1 && dy >= 5 && s.Holes() <= 1)) {
        return;
    }
    // The tip: the row where the nearer side comes closest, over the middle quarter.
    int32_t u = -1, sr = -1, lowest = INT32_MAX;
    for (int32_t r = dy / 2 - dy / 8; r <= dy / 2 + dy / 8; ++r) {
        const int32_t v = std::min(s.LeftMargin(r), s.RightMargin(r));
        if (v < lowest) {
            u = r;
        }
        if (v <= lowest) {
            sr = r;
        }
        lowest = std::min(lowest, v);
    }
    const int32_t g = (sr + u) / 2;
    const int32_t j = s.RightMargin(dy / 16), k = s.RightMargin(g),
                  l = s.RightMargin(dy - 1 - dy / 16);
    const int32_t m = s.LeftMargin(dy / 16), h = s.LeftMargin(g),
                  i = s.LeftMargin(dy - 1 - dy / 16);
    if (dy < dx && h == 0 && 3 * k > dx && j <= dx / 8 && l <= dx / 8) {
        setac(b, '<', 98);
        return;
    }
    int32_t c = 100;
    if (!(dx < 3 || 9 * dx < 5 * dy)) {
        c = dx >= 8 ? 98 : 97;
        if (dx < 6) {
            c = ShapeTools::Times(c, 96);
        }
        const ocr_job* job = current_job();
        if (job != nullptr && job->avX < 2 * dx && dy < 4 * dx) {
            c = 98;
        }
        if (h == 0 && j <= dx / 8 + 1 && l <= dx / 8 + 1 && j + l <= dx / 8 + 1 && k >= dx / 2 &&
            m >= 3 * dx / 4 && i >= 3 * dx / 4) {
            const int32_t quarter = (sr + u) / 4;
            if (m > dx / 16 + 2 * s.LeftMargin(quarter) + 1) {
                c = ShapeTools::Times(c, 95);
            }
            if (i > dx / 16 + 2 * s.LeftMargin(dy - 1 - quarter) + 1) {
                c = ShapeTools::Times(c, 95);
            }
            setac(b, '<', c);
            return;
        }
    }
    const int32_t rt = s.RightMargin(dy / 16), rm = s.RightMargin(dy / 2),
                  rb = s.RightMargin(dy - 1);
    const int32_t lt = s.LeftMargin(0), lm = s.LeftMargin(dy / 2), lb = s.LeftMargin(dy - 1);
    const bool low = dy < (s.yB + s.yD) / 2 - s.yM;
    if (2 * dx >= dy || low) {
        return;
    }
    if (2 * rm < rt + rb && 2 * lm > lt + lb) {
        setac(b, ')', 98);
    } else if (2 * rm > rt + rb && 2 * lm < lt + lb) {
        if (rt + rb + 1 >= 2 * rm || 2 * lm >= lt + lb - 1) {
            c = ShapeTools::Times(c, 98);
        }
        if (rt + rb + 2 >= 2 * rm || 2 * lm >= lt + lb - 2) {
            c = ShapeTools::Times(c, 98);
        }
        int32_t widest = 0;
        for (int32_t r = 0; r < dy / 4; ++r) {
            widest = std::max(widest, s.LeftMargin(r));
        }
        for (int32_t r = dy / 8; r < dy / 8 + (dy + 2) / 4; ++r) {
            if (s.LeftMargin(r) < widest) {
                setac(b, '(', c);
                break;
            }
        }
    }
}

// '[' and ']': a stem with two bars, or the outlined form whose rows cross two strokes.
void SquareBrackets(const ShapeTools& s, const recognition_context* context, box* b) {
    const int32_t x0 = s.x0, x1 = s.x1, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    const int32_t c = context->ascender ? 98 : 95;
    bool recorded = false;
    if (dx >= 3 && dy >= 5 && dy >= 2 * dx && s.Holes() <= 1) {
        bool one_stroke = true;
        for (int32_t r = 0; r < dy && one_stroke; ++r) {
            one_stroke = s.RowCrossings(r) == 1;
        }
        const auto full_row = [&](int32_t y) { return !s.PageLight(x0, x1, y, y); };
        const auto full_column = [&](int32_t x) { return !s.PageLight(x, x, y0, y1); };
        if (one_stroke && (full_row(y0) || full_row(y0 + 1)) &&
            (full_row(y1) || full_row(y1 - 1))) {
            if ((full_column(x0) || full_column(x0 + 1)) &&
                !s.PageDark(x0 + dx / 2, x1, y0 + dy / 4, y1 - dy / 4)) {
                setac(b, '[', c);
                recorded = true;
            } else if ((full_column(x1) || full_column(x1 - 1)) &&
                       !s.PageDark(x0, x1 - dx / 2, y0 + dy / 4, y1 - dy / 4)) {
                setac(b, ']', c);
                recorded = true;
            }
        }
    }
    if (recorded || !(dx > 5 && dy > 7 && 3 * dx < 2 * dy && s.Holes() <= 2) ||
        s.RowCrossings(0) != 1 || s.RowCrossings(dy - 1) != 1) {
        return;
    }
    if (s.LeftMargin(dy / 2) + s.RightMargin(dy / 2) <= dx / 4) {
        return;
    }
    for (int32_t r = dy / 8; r < dy - dy / 8; ++r) {
        if (s.RowCrossings(r) != 2) {
            return;
        }
    }
    const int32_t top = y0 + 3 * dy / 16, bottom = y1 - 3 * dy / 16;
    if (!s.PageDark((3 * x0 + 5 * x1) / 8, x1, top, bottom)) {
        setac(b, '[', c);
    } else if (!s.PageDark(x0, (3 * x1 + 5 * x0) / 8, top, bottom)) {
        setac(b, ']', c);
    }
}

// '{' with its point on the left, or the mirrored '}'.
void Braces(const ShapeTools& s, const recognition_context* context, box* b) {
    const int32_t x0 = s.x0, x1 = s.x1, y0 = s.y0, y1 = s.y1, dx = s.dx, dy = s.dy;
    if (!(dx >= 3 && dy >= 6 && 3 * dx < 2 * dy)) {
        return;
    }
    const int32_t base = context->ascender ? 99 : 96;
    for (int32_t r = 0; r < dy; ++r) {
        if (s.RowCrossings(r) != 1) {
            return;
        }
    }
    const int32_t upper = dy / 4, lower = dy - 1 - dy / 4;
    const auto crossings = [&](int32_t column) {
        return s.LocalCrossings(column, upper, column, lower);
    };
    // The near side holds the point; the far side only the two hooks.
    const auto brace = [&](bool left) {
        const int32_t near = left ? 0 : dx - 1, far = left ? dx - 1 : 0;
        if (crossings(far) != 0 || crossings(near) != 1) {
            return 0;
        }
        const auto outer = [&](int32_t r) { return left ? s.LeftMargin(r) : s.RightMargin(r); };
        const auto inner = [&](int32_t r) { return left ? s.RightMargin(r) : s.LeftMargin(r); };
        int32_t c = base;
        if (outer(dy - 1) > 3 * dx / 4) {
            c = ShapeTools::Times(c, 99);
        }
        if (outer(0) > 3 * dx / 4) {
            c = ShapeTools::Times(c, 99);
        }
        if (s.TopMargin(near) < dy / 2 - 1) {
            c = ShapeTools::Times(c, 98);
        }
        if (s.BottomMargin(near) < dy / 2 - 2) {
            c = ShapeTools::Times(c, 98);
        }
        const int32_t x = left ? x0 : x1;
        if (s.BottomMargin(left ? dx - 2 : 1) > dy / 4 || s.PageDark(x, x, y0, y0 + dy / 4) ||
            s.PageDark(x, x, y1 - dy / 4, y1)) {
            return 0;
        }
        if (!(inner(0) + inner(2) - 2 * inner(1) < dx / 8)) {
            c = ShapeTools::Times(c, 98);
        }
        return c;
    };
    if (s.Holes() <= 1) {
        if (const int32_t c = brace(true); c > 0) {
            setac(b, '{', c);
            return;
        }
    }
    if (const int32_t c = brace(false); c > 0) {
        setac(b, '}', c);
    }
}

}  // namespace

uint16_t recognize_brackets(recognition_context* context) {
    const ShapeTools s(context);
    box* b = context->b;
    if (const int32_t c = RightAngle(s, context); c > 0) {
        setac(b, '>', c);
    }
    if (OneThinStroke(s)) {
        Slashes(s, b);
        AngleAndRound(s, b);
    }
    SquareBrackets(s, context, b);
    Braces(s, context, b);
    return b->c;
}

}  // namespace Ocr
