/*
 * Measures contour vectors against a chord or a page point, scaling each axis by the box size so
 * that boxes of different sizes give comparable results. Both functions check their indices first,
 * then walk from i to j inside the frame that FrameOf finds for j, going back to the frame's start
 * when they pass its end. Neither changes the box.
 */
#include "ocr/contour_geometry.h"

#include <algorithm>
#include <cstdio>

#include "ocr/debug_listing.h"

namespace Ocr {

namespace {

// The first and end index of the frame that holds vector j.
void FrameOf(const box* b, int32_t j, int32_t& start, int32_t& end) {
    // When no frame ends beyond j, the whole vector range serves as one frame.
    start = 0;
    end = total_vectors(b);
    for (int32_t f = 0; f < b->num_frames; ++f) {
        if (j < b->frame_end[f]) {
            start = frame_begin(b, f);
            end = b->frame_end[f];
            return;
        }
    }
}

}  // namespace

int32_t chord_deviation(const box* b, int32_t i, int32_t j) {
    if (b == nullptr || b->num_frames <= 0) {
        return -1;
    }
    const int32_t total = total_vectors(b);
    if (i < 0 || j < 0 || i >= total || j >= total) {
        std::fprintf(stderr, "Error in ocr0 L%d: idx out of range", 131);
        return -1;
    }
    int32_t start, end;
    FrameOf(b, j, start, end);
    const int64_t ax = b->vectors[i][0], ay = b->vectors[i][1];
    const int64_t cx = b->vectors[j][0], cy = b->vectors[j][1];
    const int64_t dx_chord = cx - ax, dy_chord = cy - ay;
    const int64_t length = dx_chord * dx_chord + dy_chord * dy_chord;
    const int64_t dx = b->x1 - b->x0 + 1;
    const int64_t dy = b->y1 - b->y0 + 1;
    int64_t largest = 0;
    int32_t p = i;
    for (int32_t guard = 0; guard <= total; ++guard) {
        if (p >= end) {
            p = start;
        }
        if (p == j) {
            break;
        }
        const int64_t px = b->vectors[p][0], py = b->vectors[p][1];
        int64_t rx = ax, ry = ay;
        if (length != 0) {
            // t places the foot of the perpendicular on the chord: -1024 at i, 0 halfway, 1024 at
            // j; past either end, that end is the reference. For the chord (0, 0) to (9, 0) and
            // the point (5, 3), t = 9 * 1024 / 81 = 113 and the reference is (5, 0).
            const int64_t t =
                (((2 * py - cy - ay) * dy_chord + (2 * px - cx - ax) * dx_chord) * 1024) / length;
            if (t >= 1024) {
                rx = cx;
                ry = cy;
            } else if (t >= -1023) {
                rx = (cx + ax + 1) / 2 + dx_chord * t / 2048;
                ry = (cy + ay + 1) / 2 + dy_chord * t / 2048;
            }
        }
        const int64_t ex = ((rx - px) * 1024) / dx;
        const int64_t ey = ((ry - py) * 1024) / dy;
        largest = std::max(largest, ex * ex + ey * ey);
        ++p;
    }
    return static_cast<int32_t>(std::min<int64_t>(largest, INT32_MAX));
}

int32_t closest_frame_vector(const box* b, int32_t i, int32_t j, int32_t x, int32_t y) {
    if (b == nullptr || b->num_frames <= 0) {
        return -1;
    }
    const int32_t total = total_vectors(b);
    if (i < 0 || j < 0 || i >= total || j >= total) {
        std::fprintf(stderr, "Error in ocr0 L%d: idx %d-%d out of range\n", 209, i, j);
        dump_box(b);
        return -1;
    }
    const int64_t dx = b->x1 - b->x0 + 1;
    const int64_t dy = b->y1 - b->y0 + 1;
    const int64_t cx = ((x - (b->x0 + b->x1) / 2) * 128) / dx;
    const int64_t cy = ((y - (b->y0 + b->y1) / 2) * 128) / dy;
    // 32768 is 2 * 128 * 128, one full box width and height in the scaled units.
    int64_t best = cx * cx + cy * cy + 32768;
    int32_t result = j;
    int32_t start, end;
    FrameOf(b, j, start, end);
    int32_t p = i;
    for (int32_t guard = 0; guard <= total; ++guard) {
        if (p >= end) {
            p = start;
        }
        const int64_t vx = ((b->vectors[p][0] - x) * 128) / dx;
        const int64_t vy = ((b->vectors[p][1] - y) * 128) / dy;
        const int64_t d = vx * vx + vy * vy;
        if (d < best) {
            best = d;
            result = p;
        }
        // Tested after the measurement, so that j itself competes; chord_deviation stops before j,
        // which lies on its own chord.
        if (p == j) {
            break;
        }
        ++p;
    }
    return result;
}

}  // namespace Ocr
