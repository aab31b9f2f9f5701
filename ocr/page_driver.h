#pragma once

#include <atomic>
#include <cstdint>

#include "ocr/ocr_job.h"

namespace Ocr {

// Runs every pass over the current job's image at fixed checkpoints and leaves the text as the
// job's output lines: 0 when text was made, 1 when no box was found, -1 when the cancel byte was
// found set at a checkpoint (the image and boxes are freed then).
int32_t image_to_text(ocr_job* job, std::atomic<uint8_t>* cancel, std::atomic<int32_t>* progress);

// Where a run of the driver stops: after thresholding, with the boxes on their lines, with the
// boxes read (spaces inserted and corrected by context), or with the text.
enum class DriverStop : int32_t { kThreshold, kLines, kChars, kText };

// image_to_text, stopped after the given stage; the same answers.
int32_t run_driver(ocr_job* job, std::atomic<uint8_t>* cancel, std::atomic<int32_t>* progress,
                   DriverStop stop);

}  // namespace Ocr
