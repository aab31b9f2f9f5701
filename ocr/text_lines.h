#pragma once

#include <cstdint>

#include "ocr/ocr_job.h"

namespace Ocr {

// Finds the text lines with their four base lines: zone by zone with mode 4, else over the
// whole page.
void detect_text_lines(pixmap* image, int32_t mode);
// Cuts the zone along empty bands and finds the lines of each part; -1 beyond level 1000.
int32_t divide_zone(pixmap* image, int32_t x, int32_t y, int32_t width, int32_t height,
                    int32_t level);
// Finds the text lines of a region, from top to bottom.
int32_t detect_lines1(pixmap* image, int32_t x, int32_t y, int32_t width, int32_t height);
// Gives every box its line and the line's base lines at the box.
void add_line_infos();
// Re-estimates the base lines from letters of known shape and corrects the case of letters
// whose two cases differ only in size; answers the number of changed characters.
int32_t adjust_text_lines(int32_t num_lines);

// The rotation shift of the base lines at column x.
int32_t rotation_shift(const line_record& lines, int32_t x);

}  // namespace Ocr
