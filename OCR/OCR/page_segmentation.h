#pragma once

#include <cstdint>

#include "OCR/OCR/ocr_job.h"

namespace Ocr {

// Splits the job's image into dark and light as the driver does first: Otsu's threshold
// unless one is preset, the remap to 160, and the debug image sharing the page's bytes.
// Answers the threshold applied; `inverted` tells a white on black page.
int32_t threshold_page(ocr_job* job, bool* inverted = nullptr);

// The passes that make clean character boxes on text lines from a thresholded page, in the
// driver's order, ending with the boxes sorted by line; answers the boxes found by the scan.
int32_t segment_page(ocr_job* job);

}  // namespace Ocr
