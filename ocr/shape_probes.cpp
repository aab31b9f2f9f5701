/*
 * Answers questions about the pixels of a pixmap, each reduced to the light-or-dark test in Dark:
 * over a rectangle, along a run, on a line, or by stepping from pixel to pixel. No state is kept
 * between calls; pixel_walk alone writes to the caller, through its x and y pointers. Lines are
 * traced in two ways: count_crossings interpolates its points, while the two percentages share
 * WalkLine, so the same two ends can touch different pixels.
 */
#include "ocr/shape_probes.h"

#include <algorithm>
#include <cstdlib>

#include "ocr/pixel_access.h"

namespace Ocr {

namespace {

// The comparison is strict: with a threshold of 160, a value of 159 is dark and 160 is light.
bool Dark(const pixmap* p, int32_t x, int32_t y, int32_t threshold) {
    return pixel_value(p, x, y) < threshold;
}

}  // namespace

int32_t region_colours(int32_t x0, int32_t x1, int32_t y0, int32_t y1, const pixmap* p,
                       int32_t threshold, int32_t mask) {
    if (p == nullptr || p->p == nullptr) {
        return 0;
    }
    // Clipping may leave nothing: on an image 10 wide, x from 20 to 30 becomes 20 to 9, the loops
    // never run and the answer is 0.
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, p->x - 1);
    y1 = std::min(y1, p->y - 1);
    int32_t found = 0;
    for (int32_t y = y0; y <= y1; ++y) {
        for (int32_t x = x0; x <= x1; ++x) {
            found |= Dark(p, x, y, threshold) ? 1 : 2;
            if ((found & mask) == mask) {
                return mask;
            }
        }
    }
    return found & mask;
}

int32_t run_length(int32_t direction, int32_t y, const pixmap* p, int32_t x, int32_t max,
                   int32_t threshold, int32_t want_dark) {
    if (!inside(p, x, y)) {
        return 0;
    }
    int32_t sx = 0;
    int32_t sy = 0;
    switch (direction) {
        case kUp:
            sy = -1;
            break;
        case kDown:
            sy = 1;
            break;
        case kRight:
            sx = 1;
            break;
        case kLeft:
            sx = -1;
            break;
        // kStop and unknown directions must not reach the loop, where a zero step would count the
        // same pixel up to `max` times.
        default:
            return 0;
    }
    const bool want = want_dark != 0;
    int32_t count = 0;
    // Without the inside test a light run would go on past the border, since the outside reads as
    // light. From x = 5 on a blank row 10 wide, a `max` of 100 still gives 5.
    while (count < max && inside(p, x, y) && Dark(p, x, y, threshold) == want) {
        ++count;
        x += sx;
        y += sy;
    }
    return count;
}

int32_t count_crossings(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const pixmap* p,
                        int32_t threshold) {
    const int32_t n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    int32_t runs = 0;
    bool previous_dark = false;
    for (int32_t k = 0; k <= n; ++k) {
        // Division truncates toward zero, so the points depend on the order of the ends: from (0,
        // 0) to (4, 2) column 3 is read at y = 1, from (4, 2) to (0, 0) at y = 2. When both ends
        // coincide, n is 0 and the one point is read without dividing.
        const int32_t x = n > 0 ? x0 + (x1 - x0) * k / n : x0;
        const int32_t y = n > 0 ? y0 + (y1 - y0) * k / n : y0;
        const bool dark = Dark(p, x, y, threshold);
        if (dark && !previous_dark) {
            ++runs;
        }
        previous_dark = dark;
    }
    return runs;
}

namespace {

// Walks the Bresenham line from the end with the smaller major coordinate; `visit` gets each
// point and the step across the major axis.
template <typename Visit>
void WalkLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Visit visit) {
    const bool x_major = std::abs(x1 - x0) >= std::abs(y1 - y0);
    // After the swap the major step is always +1 and only the minor one may be negative, so both
    // orders of the ends visit the same pixels.
    if ((x_major && x0 > x1) || (!x_major && y0 > y1)) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const int32_t dx = std::abs(x1 - x0);
    const int32_t dy = std::abs(y1 - y0);
    const int32_t sx = x1 >= x0 ? 1 : -1;
    const int32_t sy = y1 >= y0 ? 1 : -1;
    const int32_t across_x = x_major ? 0 : 1;
    const int32_t across_y = x_major ? 1 : 0;
    if (x_major) {
        // Starting at half the major length centres the minor steps. With dx = 4 and dy = 1 the
        // error runs 2, 1, 0, -1, so y moves between the third and fourth points.
        int32_t error = dx / 2;
        int32_t y = y0;
        for (int32_t x = x0;; x += sx) {
            visit(x, y, across_x, across_y);
            if (x == x1) {
                break;
            }
            error -= dy;
            if (error < 0) {
                y += sy;
                error += dx;
            }
        }
    } else {
        int32_t error = dy / 2;
        int32_t x = x0;
        for (int32_t y = y0;; y += sy) {
            visit(x, y, across_x, across_y);
            if (y == y1) {
                break;
            }
            error -= dx;
            if (error < 0) {
                x += sx;
                error += dy;
            }
        }
    }
}

}  // namespace

int32_t line_dark_percent(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const pixmap* p,
                          int32_t threshold) {
    int32_t dark = 0;
    int32_t all = 0;
    WalkLine(x0, y0, x1, y1, [&](int32_t x, int32_t y, int32_t, int32_t) {
        ++all;
        if (Dark(p, x, y, threshold)) {
            ++dark;
        }
    });
    return all > 0 ? 100 * dark / all : 0;
}

int32_t line_colour_percent(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const pixmap* p,
                            int32_t threshold, int32_t r) {
    const bool want_dark = (r & 1) == 0;
    const int32_t scale = r & ~1;
    int32_t hits = 0;
    int32_t misses = 0;
    // A side stays true only while every pixel since the last hit has had the wanted colour beside
    // it on that side. A stroke may therefore run beside the line, but changing sides counts as a
    // miss until the line itself is hit again.
    bool side_a = true;
    bool side_b = true;
    WalkLine(x0, y0, x1, y1, [&](int32_t x, int32_t y, int32_t ax, int32_t ay) {
        if (Dark(p, x, y, threshold) == want_dark) {
            ++hits;
            side_a = side_b = true;
            return;
        }
        side_a = side_a && Dark(p, x - ax, y - ay, threshold) == want_dark;
        side_b = side_b && Dark(p, x + ax, y + ay, threshold) == want_dark;
        if (side_a || side_b) {
            ++hits;
        } else {
            ++misses;
        }
    });
    return hits + misses > 0 ? scale * hits / (hits + misses) : 0;
}

void pixel_walk(const pixmap* p, int32_t* x, int32_t* y, int32_t x0, int32_t x1, int32_t y0,
                int32_t y1, int32_t threshold, int32_t on_light, int32_t on_dark) {
    if (!inside(p, x0, y0) || *x < x0) {
        return;
    }
    // Every step moves one pixel inside the rectangle, so a walk ends within its area.
    const int64_t limit = static_cast<int64_t>(x1 - x0 + 2) * (y1 - y0 + 2) + 4;
    // Opposed actions, such as right on light and left on dark, can bounce between two pixels; the
    // step limit ends that.
    for (int64_t step = 0; step < limit; ++step) {
        if (*y < y0 || *x > x1 || *y > y1) {
            return;
        }
        const int32_t action = Dark(p, *x, *y, threshold) ? on_dark : on_light;
        switch (action) {
            case kUp:
                --*y;
                break;
            case kDown:
                ++*y;
                break;
            case kRight:
                ++*x;
                break;
            case kLeft:
                --*x;
                break;
            default:
                return;
        }
        if (*x < x0) {
            return;
        }
    }
}

// Follows the edge of the start's class with four-way steps: a quarter turn left after each move,
// right after each refusal. The target is a corner of the rectangle, so it lies on the edge of its
// region. Pixels touching only diagonally are not joined.
int32_t points_joined(const pixmap* p, int32_t y0, int32_t x1, int32_t y1, int32_t threshold) {
    const int32_t left = std::min(0, x1);
    const int32_t right = std::max(0, x1);
    const int32_t top = std::min(y0, y1);
    const int32_t bottom = std::max(y0, y1);
    const bool start_dark = Dark(p, 0, y0, threshold);
    int32_t x = 0;
    int32_t y = y0;
    int32_t dx = 0;
    int32_t dy = -1;
    // A wall walk visits each pixel from at most four sides before it is back at the start.
    const int64_t limit = 8 * static_cast<int64_t>(right - left + 1) * (bottom - top + 1) + 8;
    for (int64_t step = 0; step < limit; ++step) {
        const int32_t tried_dx = dx;
        const int32_t cx = x + dx;
        const int32_t cy = y + dy;
        bool moved = false;
        if (cx >= left && cx <= right && cy >= top && cy <= bottom &&
            Dark(p, cx, cy, threshold) == start_dark) {
            x = cx;
            y = cy;
            const int32_t t = dx;
            dx = dy;
            dy = -t;
            moved = true;
        } else {
            const int32_t t = dx;
            dx = -dy;
            dy = t;
        }
        if (x == x1 && y == y1) {
            return 1;
        }
        // Both cases leave the heading at up, as it was at the start, so the walk would only
        // repeat itself. A lone pixel is refused up, right, down and left, and ends here on the
        // fourth try.
        if (x == 0 && y == y0 && ((moved && tried_dx == 1) || (!moved && tried_dx == -1))) {
            return 0;
        }
    }
    return 0;
}

}  // namespace Ocr
