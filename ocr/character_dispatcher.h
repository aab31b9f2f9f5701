#pragma once

#include <cstdint>
#include <vector>

#include "ocr/box.h"
#include "ocr/recognition_context.h"

namespace Ocr {

// A shape recogniser: adds readings to the context's box and answers a code, kUnknown when it
// recognised nothing.
using shape_recogniser = uint16_t (*)(recognition_context* context);

// One row of the chain: the characters it knows and its recogniser.
struct chain_row {
    const char* characters;
    shape_recogniser recognise;
};

// Decides which character a box shows: measures it, runs the punctuation tests, then the
// recognisers of the chain in order until one is certain. `map` is the box copy.
uint16_t recognize_shape(box* b, const pixmap* map, int32_t threshold);
// The same over a chain of the caller's, in place of the engine's.
uint16_t recognize_shape_with(box* b, const pixmap* map, int32_t threshold,
                              const std::vector<chain_row>& chain);

// The recognisers of the chain, in order.
const std::vector<chain_row>& recogniser_chain();

}  // namespace Ocr
