#pragma once

#include <vector>

#include "convert/preprocessing/text_run.h"
#include "engine/base/geometry/rectangle.h"

namespace Converter::WordConverter {

// A piece of turned text written as one WordArt shape: its box in page centimetres and its
// runs, one per line.
struct RotatedTextBlock {
    Math::Rectangle box;
    std::vector<Preprocessing::TextRun> runs;
};

}  // namespace Converter::WordConverter
