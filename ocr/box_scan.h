#pragma once

#include <cstdint>

#include "ocr/ocr_job.h"

namespace Ocr {

// Traces every border of every dark object of the image into a box of its own, in the order of
// the borders' first pixels; sets numC, sumX and sumY and answers numC.
int32_t scan_boxes(pixmap* image);
// Counts for each box the boxes lying inside it.
void count_subboxes(ocr_job* job);
// Merges every inner box (a hole, the inside of a letter) into the box around it.
void glue_holes_inside_chars(ocr_job* job);
// Merges the fragments of a character: dots and accents, broken feet and stems.
void glue_broken_chars(pixmap* image);

}  // namespace Ocr
