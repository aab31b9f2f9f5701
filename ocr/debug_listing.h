#pragma once

#include <cstdint>
#include <string>

#include "ocr/box.h"
#include "ocr/ocr_job.h"

namespace Ocr {

// Text pictures and listings of boxes on the debug stream; none changes a box.

// The box's data and its picture ('@' dark, '.' light, '$'/'S' where a frame vector lies), at
// most 80 columns and 40 rows. With a box and no pixmap the rectangle is the box on its page;
// with both, the rectangle x, y, w, h, and when w is below 40 the pixmap's cells beside (a
// box-local copy). Threshold 0 means the job's.
void show_box(const box* b, const pixmap* second, int32_t x, int32_t y, int32_t w, int32_t h,
              int32_t threshold);
void dump_box(const box* b);
// The box in its surroundings, shown before the pattern database asks about it.
void show_box_environment(const box* b);
// Two boxes side by side with the mark bits of their pixels.
void show_two_boxes(const box* b1, const box* b2);
// The boxes whose readings touch the job's `list_chars`.
void list_shapes(ocr_job* job);
// Marks boxes, pictures and text lines into the debug image and writes it as name.ppm. Flags:
// 1 or 2 mark unknown boxes apart, 4 the text lines, 8 clears earlier marks first.
int write_debug_picture(const char* name, ocr_job* job, int32_t flags);
// The name of a debug picture in the job's picture folder.
std::string picture_path(const ocr_job* job, const char* name);

}  // namespace Ocr
