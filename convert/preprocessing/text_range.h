#pragma once

#include <cstdint>

#include "engine/text/blocks/text_block_iterators.h"

namespace Core {
class TextBlock;
}

namespace Converter::Preprocessing {

// A stretch of a text block, from `start` up to `end` (not included), and its place in the
// page's drawing order: that of its earliest-drawn run.
struct TextRange {
    const Core::TextBlock* block = nullptr;
    int32_t orderKey = 0;
    Core::TextBlockIterator start;
    Core::TextBlockIterator end;
};

}  // namespace Converter::Preprocessing
