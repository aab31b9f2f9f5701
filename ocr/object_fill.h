#pragma once

#include <cstdint>

#include "ocr/pixmap.h"

namespace Ocr {

// One hole of a rectangle, coordinates relative to its top-left corner.
struct hole_entry {
    int32_t size;
    int32_t x, y;  // a pixel of the hole
    int32_t x0, y0, x1, y1;
};

// The holes `num_hole` found: how many, and the three largest, largest first.
struct holes_record {
    int32_t count;
    hole_entry largest[3];
};

// Flood-fills the object of the start pixel's class with the mark bits, widening the bounds;
// answers the number of pixels filled, 0 when the start lies outside or carries every mark.
int32_t frame_nn(pixmap* p, int32_t x, int32_t y, int32_t* x0, int32_t* y0, int32_t* x1,
                 int32_t* y1, int32_t threshold, int32_t mark, int32_t diagonal);
// frame_nn from (x, y), with diagonal steps while the job's `run` is odd.
int32_t mark_object(int32_t y, int32_t x, int32_t mark, pixmap* p, int32_t threshold);
// The number of holes of the rectangle; 0 when it is 2 pixels or less either way, -1 when the
// copy fails. Fills `holes` when given.
int32_t num_hole(int32_t x0, int32_t x1, int32_t y0, int32_t y1, const pixmap* p, int32_t threshold,
                 holes_record* holes);
// The number of dark objects in the rectangle; 0 for an empty one, -1 when the copy fails.
int32_t num_obj(int32_t x0, int32_t x1, int32_t y0, int32_t y1, const pixmap* p, int32_t threshold);

}  // namespace Ocr
