#pragma once

#include <atomic>
#include <cstdint>

#include "ocr/box.h"
#include "ocr/ocr_job.h"

namespace Ocr {

// Prepares one box (trims it, finds an accent, isolates its object in a scratch copy) and asks
// the dispatcher; the box keeps the readings the recognisers gave it. Answers the code.
uint16_t whatletter(box* b, int32_t threshold);
// Recognises every box that is no picture; -1 when the cancel byte was set (the job's image and
// boxes are freed then), else 0. Progress runs from `from` to `to`.
int32_t recognize_chars(pixmap* image, int32_t mode, std::atomic<uint8_t>* cancel,
                        std::atomic<int32_t>* progress, int32_t from, int32_t to);
// Gives unknown boxes the code of the most alike certain box.
int32_t compare_chars(pixmap* image, int32_t mode);
// Gives alike boxes one number.
int32_t pack_boxes(pixmap* image);

}  // namespace Ocr
