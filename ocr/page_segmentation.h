#pragma once

#include <cstdint>
#include <functional>

#include "ocr/ocr_job.h"

namespace Ocr {

// Splits the job's image into dark and light as the driver does first: Otsu's threshold
// unless one is preset, the remap to 160, and the debug image sharing the page's bytes.
// Answers the threshold applied; `inverted` tells a white on black page.
int32_t threshold_page(ocr_job* job, bool* inverted = nullptr);

// A checkpoint of the driver: stores the percentage and answers false when the run is cancelled.
using checkpoint_fn = std::function<bool(int32_t percent)>;

// The passes that make clean character boxes on text lines from a thresholded page, in the
// driver's order with its checkpoints 10, 12 and 20, ending with the boxes sorted by line and
// the word pitch measured; answers the boxes found by the scan, -1 when a checkpoint found the
// run cancelled.
int32_t segment_page(ocr_job* job, const checkpoint_fn& checkpoint = nullptr);

}  // namespace Ocr
