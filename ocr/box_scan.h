#pragma once

#include <cstdint>
#include <functional>

#include "ocr/ocr_job.h"

namespace Ocr {

// Traces every border of every dark object of the image into a box of its own, in the order of
// the borders' first pixels; sets numC, sumX and sumY and answers numC.
int32_t scan_boxes(pixmap* image);
// The same for the borders in one rectangle of the image not traced yet (those whose pixels do
// not carry mark 1), raising numC, sumX and sumY; with `in_order` each new box goes where a
// scan of the whole page would have put it, else at the end. Answers the boxes found.
int32_t scan_region(pixmap* image, int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool in_order,
                    const std::function<bool(int32_t, int32_t)>& starts = {});
// Counts for each box the boxes lying inside it.
void count_subboxes(ocr_job* job);
// Merges every inner box (a hole, the inside of a letter) into the box around it.
void glue_holes_inside_chars(ocr_job* job);
// Merges the three parts of every per cent sign whose rings stand apart from its stroke, as
// office faces draw it: a ring level with the top of a stroke rising to the right, another
// level with its foot, into one box. Answers the signs glued.
int32_t glue_per_cent_signs(ocr_job* job);
// Merges the fragments of a character: dots and accents, broken feet and stems.
void glue_broken_chars(pixmap* image);

}  // namespace Ocr
