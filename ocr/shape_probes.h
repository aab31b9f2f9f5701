#pragma once

#include <cstdint>

#include "ocr/pixmap.h"

namespace Ocr {

// The probes every pass and recogniser asks about the page; "dark" is a value below the
// threshold, and a point outside the image is light.

// Bit 1 when the rectangle (clipped to the image) holds a dark pixel, bit 2 a light one; stops
// as soon as every bit of `mask` is found; answers the found bits masked by `mask`.
int32_t region_colours(int32_t x0, int32_t x1, int32_t y0, int32_t y1, const pixmap* p,
                       int32_t threshold, int32_t mask);
// Directions of the runs and walks.
enum : int32_t { kUp = 1, kDown = 2, kRight = 3, kLeft = 4, kStop = 7 };
// The consecutive pixels from (x, y) whose darkness is `want_dark`, walking in `direction`, at
// most `max`; 0 when (x, y) lies outside the image.
int32_t run_length(int32_t direction, int32_t y, const pixmap* p, int32_t x, int32_t max,
                   int32_t threshold, int32_t want_dark);
// The dark runs met on the straight line between two points.
int32_t count_crossings(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const pixmap* p,
                        int32_t threshold);
// The percentage of dark pixels on the line between two points.
int32_t line_dark_percent(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const pixmap* p,
                          int32_t threshold);
// Like line_dark_percent, tolerant of a stroke one pixel beside the line; bit 0 of `r` chooses
// light, the rest of `r` is the full scale.
int32_t line_colour_percent(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const pixmap* p,
                            int32_t threshold, int32_t r);
// Moves (x, y) one pixel a step by the action for the colour under it until it leaves the
// rectangle or meets kStop.
void pixel_walk(const pixmap* p, int32_t* x, int32_t* y, int32_t x0, int32_t x1, int32_t y0,
                int32_t y1, int32_t threshold, int32_t on_light, int32_t on_dark);
// 1 when (0, y0) and (x1, y1) are joined through pixels of the first one's class inside the
// rectangle they span.
int32_t points_joined(const pixmap* p, int32_t y0, int32_t x1, int32_t y1, int32_t threshold);

}  // namespace Ocr
