#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "ocr/shape_recognisers.h"
#include "ocr/shape_tools.h"

namespace Ocr {

namespace {

struct Stem {
    int32_t from, to;  // columns of its run across the middle of the x-height
    int32_t top;       // the highest row the stem's middle column reaches, dark all the way
};

// The dark runs of a row of the box copy.
std::vector<Stem> Runs(const ShapeTools& s, int32_t row) {
    std::vector<Stem> runs;
    for (int32_t x = 0; x < s.dx;) {
        if (!s.Dark(x, row)) {
            ++x;
            continue;
        }
        const int32_t from = x;
        while (x < s.dx && s.Dark(x, row)) {
            ++x;
        }
        runs.push_back({from, x - 1, row});
    }
    return runs;
}

}  // namespace

// An f joined to the letters after it, as the f ligatures of office faces are drawn and as a
// serif f's hook runs into the next letter at low resolutions: an f's stem with its hook and
// the cross bar reaching left of it, then stems standing on the base line, each an f (tall,
// with a hook or the cross bar going on right of it), an l (tall, nothing on its right) or an i
// (its top at the cross bar, the hook above in place of its dot). The letters it joins, "ff",
// "fi", "fl", "ffi" or "ffl"; empty when the box is no such ligature.
std::string f_ligature_letters(const ShapeTools& s, bool ascender) {
    const int32_t dx = s.dx, dy = s.dy;
    if (!(dx > 6 && dy > 8 && s.Holes() <= 1 && ascender && s.yM > s.y0 && s.yB > s.yM &&
          s.NotDescending())) {
        return {};
    }
    const int32_t mean = s.yM - s.y0;  // the mean line, in box rows
    const int32_t base = std::min(dy - 1, s.yB - s.y0);
    if (mean < dy / 5 || base - mean < dy / 3) {
        return {};
    }
    std::vector<Stem> stems = Runs(s, (mean + base) / 2);
    if (stems.size() < 2 || stems.size() > 3) {
        return {};
    }
    for (size_t k = 0; k < stems.size(); ++k) {
        Stem& stem = stems[k];
        if (stem.to - stem.from + 1 > dx / 3 || (k > 0 && stem.from - stems[k - 1].to - 1 < 2)) {
            return {};
        }
        const int32_t middle = (stem.from + stem.to) / 2;
        stem.top = stem.top - s.LocalRun(kUp, middle, stem.top, dy, true) + 1;
    }
    // The cross bar: the first row about the mean line that reaches left of the first stem,
    // or right of it by twice the stem's width (its left end may stand apart at low
    // resolutions).
    const Stem& first = stems[0];
    const int32_t stem_width = first.to - first.from + 1;
    int32_t bar = -1;
    for (int32_t y = std::max(0, mean - dy / 6); y <= mean + dy / 6 && y < dy && bar < 0; ++y) {
        const int32_t left = s.LeftMargin(y);
        if (left < first.from || (left == first.from && s.StrokeAfterLeft(y) > 2 * stem_width)) {
            bar = y;
        }
    }
    // The f stands tall: its hook, at the top of the box, rises well above the bar (its stem
    // may bend over into the hook well below the top).
    int32_t ink_top = 0;
    while (ink_top < dy && !s.LocalDark(0, dx - 1, ink_top, ink_top)) {
        ++ink_top;
    }
    if (bar < 0 || ink_top > bar - (bar + 1) / 2) {
        return {};
    }
    // The first f's hook: its stem bends over to the right below the top, which it holds
    // right of the stem's left edge (a stem standing up to the top is an N's, an H's, an h's).
    if (first.top == 0 || s.LeftMargin(0) <= first.from ||
        !s.LocalDark(first.to + 1, dx - 1, 0, std::max(first.top, dy / 8))) {
        return {};
    }
    std::string letters = "f";
    for (size_t k = 1; k < stems.size(); ++k) {
        const Stem& stem = stems[k];
        if (stem.top >= bar - 1) {
            letters += 'i';
        } else if (stem.top <= bar - (bar + 1) / 2) {
            // An f has its hook on the right at the top; an l nothing on its right; a t (its
            // cross bar going on right, no hook) is neither.
            const bool hook =
                stem.to + 1 < dx && s.LocalDark(stem.to + 1, dx - 1, 0, std::max(stem.top, dy / 8));
            const bool bar_right =
                stem.to + 1 < dx && s.LocalDark(stem.to + 1, dx - 1, bar, mean + dy / 8);
            if (hook) {
                letters += 'f';
            } else if (!bar_right) {
                letters += 'l';
            } else {
                return {};
            }
        } else {
            return {};
        }
    }
    if (letters == "ff" || letters == "fi" || letters == "fl" || letters == "ffi" ||
        letters == "ffl") {
        return letters;
    }
    return {};
}

}  // namespace Ocr
