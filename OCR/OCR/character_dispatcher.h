#pragma once

#include <cstdint>
#include <vector>

#include "OCR/OCR/box.h"
#include "OCR/OCR/recognition_context.h"

namespace Ocr {

// A shape recogniser: adds readings to the context's box and answers a code, kUnknown when it
// recognised nothing.
using shape_recogniser = uint16_t (*)(recognition_context* context);

// Decides which character a box shows: measures it, runs the punctuation tests, then the
// recognisers of the chain in order until one is certain. `map` is the box copy.
uint16_t recognize_shape(box* b, const pixmap* map, int32_t threshold);

// The recognisers of the chain, in order (the rows that exist so far).
const std::vector<shape_recogniser>& recogniser_chain();
// The digit recogniser, the whole chain with the job's digits-only setting.
uint16_t recognize_digits(recognition_context* context);

}  // namespace Ocr
