#pragma once

#include <cstdint>

#include "ocr/box.h"
#include "ocr/ocr_job.h"

namespace Ocr {

// Finds the dust size when the job asks for it, erases the boxes not larger and fills single
// light pixels inside big characters.
int32_t remove_dust(ocr_job* job);
// Removes small unknown boxes in the top and bottom margins and tiny boxes standing alone.
int32_t remove_dust2();
// The average stroke width of a box.
int32_t inner_stroke_width(const box* b);
// Flips single pixels that stick out of or cut into the outline of big characters.
int32_t smooth_big_chars(ocr_job* job);
// 1 when an x end and a y end of b lie within a widened by one pixel.
int32_t boxes_adjacent(const box* a, const box* b);
// Removes rules and ruled frames, table frames and pictures along the border, and merges
// touching pictures.
int32_t remove_pictures(ocr_job* job);
// Splits boxes of two letters whose serifs melted together at the top or at the bottom.
int32_t remove_melted_serifs(ocr_job* job);

}  // namespace Ocr
