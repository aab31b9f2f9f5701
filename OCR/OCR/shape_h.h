#pragma once

#include <cstdint>

#include "OCR/OCR/recognition_context.h"

namespace Ocr {

// The recogniser of 'h': a stem, an arch and a right leg, with its left foot and its empty upper
// right.
uint16_t shape_h(recognition_context* context);

}  // namespace Ocr
