#include "ocr/accent_detection.h"

#include <algorithm>
#include <cstdlib>

#include "ocr/object_fill.h"
#include "ocr/pixel_access.h"
#include "ocr/shape_probes.h"

namespace Ocr {

namespace {

struct Page {
    const pixmap* p;
    int32_t t;

    bool RowDark(int32_t y, int32_t xa, int32_t xb) const {
        return region_colours(xa, xb, y, y, p, t, 1) == 1;
    }
    bool ColumnDark(int32_t x, int32_t ya, int32_t yb) const {
        return region_colours(x, x, ya, yb, p, t, 1) == 1;
    }
    int32_t LightRight(int32_t x, int32_t y, int32_t max) const {
        return run_length(kRight, y, p, x, max, t, 0);
    }
    int32_t LightLeft(int32_t x, int32_t y, int32_t max) const {
        return run_length(kLeft, y, p, x, max, t, 0);
    }
    int32_t Runs(int32_t xa, int32_t xb, int32_t y) const {
        return count_crossings(xa, y, xb, y, p, t);
    }
    bool Dark(int32_t x, int32_t y) const { return pixel_value(p, x, y) < t; }
};

void Put(uint16_t* accent, uint16_t code) {
    if (accent != nullptr) {
        *accent = code;
    }
}

// The light run and the dark run after it along a diagonal from (x, y) stepping by sx, 1.
void Diagonal(const Page& page, int32_t x, int32_t y, int32_t sx, int32_t max, int32_t& light,
              int32_t& total) {
    light = 0;
    while (light < max && !page.Dark(x + sx * light, y + light)) {
        ++light;
    }
    total = light;
    while (total < max && page.Dark(x + sx * total, y + total)) {
        ++total;
    }
}

}  // namespace

int32_t detect_accent(box* b, int32_t threshold, uint16_t* accent) {
    const Page page{b->p, threshold};
    const int32_t x0 = b->x0, x1 = b->x1;
    const int32_t entry_y0 = b->y0;
    const int32_t y1 = b->y1;
    const int32_t dx = x1 - x0 + 1;
    const int32_t dy = y1 - entry_y0 + 1;
    // 1.-2. Too small or too low a box; one that ends high.
    if (dy <= 4 || 4 * entry_y0 > 3 * b->m2 + b->m3) {
        return 0;
    }
    if (b->m1 + b->m2 >= 2 * y1) {
        b->dots = 0;
        return 0;
    }
    // 3.-5. The first empty row in the upper half and the ink below it.
    int32_t k = entry_y0;
    while (2 * k < entry_y0 + y1 && page.RowDark(k, x0, x1)) {
        ++k;
    }
    if (2 * k >= entry_y0 + y1) {
        b->dots = 0;
        return 0;
    }
    int32_t body = k;
    while (2 * body < entry_y0 + y1 && !page.RowDark(body, x0, x1)) {
        ++body;
    }
    b->y0 = body;
    const int32_t y0 = entry_y0;
    if (k == y0) {
        b->dots = 0;
        return 0;
    }
    // 6. The mark's columns.
    int32_t d = x0;
    if (page.ColumnDark(x0 - 1, y0, k - 1) && page.ColumnDark(x0, y0, k - 1)) {
        while (page.ColumnDark(d, y0, k - 1) && 2 * d < x0 + x1) {
            ++d;
        }
    }
    while (d <= x1 && !page.ColumnDark(d, y0, k)) {
        ++d;
    }
    int32_t e = x1;
    while (e >= d && !page.ColumnDark(e, y0, k)) {
        --e;
    }
    // 7. A mark of one row moves the top only.
    if (k - 1 <= y0) {
        Put(accent, 0);
        return 0;
    }
    // 8. A mark that is not separate.
    const bool touches_left = page.ColumnDark(d - 1, y0, k - 1) && page.ColumnDark(d, y0, k - 1);
    const bool touches_right = page.ColumnDark(e, y0, k - 1) && page.ColumnDark(e + 1, y0, k - 1);
    if (region_colours(d, x1 + 1, y0, k - 1, page.p, threshold, 1) == 0 || touches_left ||
        touches_right) {
        int32_t top = entry_y0;
        while (2 * top < entry_y0 + y1 && !page.RowDark(top, x0, x1)) {
            ++top;
        }
        b->y0 = top;
        b->dots = 0;
        b->modifier = 0;
        Put(accent, 0);
        return 0;
    }
    // 9.-10. Two dots.
    int32_t h = y0;
    while (h < k && page.RowDark(h, d, e)) {
        ++h;
    }
    int32_t o = d;
    while (o <= e && page.ColumnDark(o, y0, h)) {
        ++o;
    }
    int32_t t = o;
    while (t <= e && !page.ColumnDark(t, y0, h)) {
        ++t;
    }
    if (t < e && t > o && e - d > 2 && num_obj(d, e, y0, k - 1, page.p, threshold) > 1 &&
        page.Runs(d, e, y0 + (k - y0) / 4) == 2 && page.Runs(d, e, k - (k - y0) / 2 - 1) == 2) {
        while (2 * k < y0 + y1 && !page.RowDark(k, d, e)) {
            ++k;
        }
        b->y0 = k;
        b->dots = 2;
        b->modifier = 0xA8;
        Put(accent, 0xA8);
        return 2;
    }
    // A single mark: the rules in order, the last that holds decides.
    b->y0 = k;
    const int32_t v = k - 1;
    const int32_t n = k - y0;
    const int32_t w = e - d;
    uint16_t code = 0;
    const int32_t span = w + 1;
    const int32_t a = page.LightRight(d, y0, span);
    const int32_t bb = page.LightLeft(e, y0, span);
    const int32_t c = page.LightRight(d, v, span);
    const int32_t f = page.LightLeft(e, v, span);
    if (c - f + 1 < a - bb) {
        code = 0xB4;  // acute
    }
    if (3 * n < w + 1 && region_colours(d, e, y0, v, page.p, threshold, 2) == 0) {
        code = 0xAF;  // macron
    }
    if (a - bb < c - f - 1) {
        code = 0x60;  // grave
    }
    const int32_t H = (y0 + v) / 2;
    const int32_t X = (d + e) / 2;
    if (w + 1 < 2 * n + 2 && n < 2 * w + 4) {
        const int32_t lr = page.LightRight(d, H, span);
        const int32_t L = run_length(kRight, H, page.p, d + lr, span, threshold, 1);
        const int32_t pd = run_length(kDown, y0, page.p, X, n, threshold, 0);
        const int32_t P = run_length(kDown, y0 + pd, page.p, X, n, threshold, 1);
        const int32_t steps = std::min(w + 1, n);
        int32_t R, U, V, W;
        Diagonal(page, d, y0, 1, steps, R, U);
        Diagonal(page, e, y0, -1, steps, V, W);
        const bool small = w < 5 && v - y0 < 8;
        const bool round = L >= (w + 1) / 2 + 2 && P >= n / 2 + 2 &&
                           std::abs(U + V - R - W) <= L / 4 + 2 && std::abs(L - P) <= L / 4 + 2 &&
                           std::abs(U - R - L) <= L / 4 + 4 && std::abs(W - V - P) <= L / 4 + 4;
        if (small || round) {
            code = 0x2D9;  // dot above
        }
    }
    auto left_gap = [&](int32_t y) { return page.LightRight(d, y, span); };
    auto right_gap = [&](int32_t y) { return page.LightLeft(e, y, span); };
    {
        const int32_t q = dx / 8;
        const bool skip =
            (left_gap(v) - left_gap(y0) >= q && left_gap(v - 1) - left_gap(y0) >= q) ||
            (right_gap(v) - right_gap(y0) >= q && right_gap(v - 1) - right_gap(y0) >= q);
        if (!skip && page.Runs(d, e, y0) == 1 &&
            (page.Runs(d, e, v) == 2 || page.Runs(d, e, v - 1) == 2)) {
            code = 0x5E;  // circumflex
        }
    }
    const int32_t q10 = dx / 10;
    const bool caron_gaps =
        (left_gap(v) - left_gap(y0) > q10 || left_gap(v) - left_gap(y0 + 1) > q10) &&
        (right_gap(v) - right_gap(y0) > q10 || right_gap(v) - right_gap(y0 + 1) > q10);
    const bool caron = caron_gaps && (page.Runs(d, e, y0) == 2 || page.Runs(d, e, y0 + 1) == 2) &&
                       page.Runs(d, e, v) == 1;
    if (caron) {
        code = 0x2C7;  // caron
    }
    if (w > 10 && dx / 16 + 1 < left_gap(y0) + left_gap(v) - 2 * left_gap(H) && caron) {
        code = 0x2D8;  // breve
    }
    if (w > 3 && v - y0 > 1 && left_gap(v) < left_gap(y0) && right_gap(y0) < right_gap(v) &&
        page.Runs(d, e, y0) == 2 && page.Runs(d, e, v) == 2) {
        code = 0x7E;  // tilde
    }
    if (w > 2 && v - y0 > 2 && page.Runs(d, e, H) > 1 &&
        count_crossings(X, y0, X, v, page.p, threshold) > 1 &&
        num_hole(d, e, y0, v, page.p, threshold, nullptr) == 1) {
        code = 0x2DA;  // ring above
    }
    b->dots = 1;
    b->modifier = code;
    Put(accent, code);
    return 1;
}

}  // namespace Ocr
