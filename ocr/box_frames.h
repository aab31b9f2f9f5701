#pragma once

#include <cstdint>

#include "ocr/box.h"

namespace Ocr {

// Traces the border that starts at (x, y) facing `direction` (0..7 counter-clockwise from up)
// into a new frame of the box. Answers the number of border steps, -7 when (x, y) is on no border
// in that direction, -2 when the box has all its frames, 0 when (x, y) lies outside the image.
int32_t frame_vector(box* b, int32_t x, int32_t y, int32_t threshold, int32_t direction);
// Removes the least significant vector of the box.
void reduce_vectors(box* b);
// Merges b2's bounds, counts and frames into b1; b2 stays as it was.
void merge_boxes(box* b1, const box* b2);
// Trims frames and vectors to the box's bounds after the caller narrowed them.
void cut_box(box* b);
// Copies the dx by dy rectangle at (x, y) into a target whose buffer holds `capacity` bytes.
int copybox(const pixmap* source, int32_t x, int32_t y, int32_t dx, int32_t dy, pixmap* target,
            int32_t capacity);

}  // namespace Ocr
