#pragma once

#include <cstdint>

#include "OCR/OCR/box.h"

namespace Ocr {

// How unlike two boxes look, 0 (identical) .. 100; box1 is read from pixmap1, box2 from pixmap2.
int32_t distance(const box* box1, const box* box2, const pixmap* pixmap2, const pixmap* pixmap1,
                 int32_t threshold);

}  // namespace Ocr
