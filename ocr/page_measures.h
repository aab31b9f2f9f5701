#pragma once

#include <cstdint>

#include "ocr/ocr_job.h"

namespace Ocr {

// Recounts numC, sumX and sumY over the boxes of ordinary size and sets avX and avY from them.
void compute_averages(ocr_job* job);
// Marks the boxes too big to be characters as pictures (a headline of big letters stays text),
// then computes the averages; -1 without boxes.
int32_t detect_pictures(ocr_job* job);
// Measures the rotation vector dx, dy by which the text lines rise from left to right.
void detect_rotation_angle(ocr_job* job);

}  // namespace Ocr
