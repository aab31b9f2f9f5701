#pragma once

#include <cstdint>

#include "engine/page/elements/graphics_parameters.h"

namespace Converter::WordConverter {

// The stroke and fill of a vector drawing: its line width in default user space (points), the
// element's graphics parameters and its painting operator (0 n, 1 S, 2 s, 3 f, 4 f*, 5 B,
// 6 B*, 7 b, 8 b*).
struct GraphicsParametrs {
    float lineWidth = 1.0f;
    Core::GraphicsParameters parameters;
    int32_t paintMode = 0;
};

// The record of the parameters: the line width is the x part of (w, 1) through the matrix's
// linear part, as a length.
GraphicsParametrs MakeGraphicsParametrs(const Core::GraphicsParameters& parameters,
                                        int32_t paintMode);

}  // namespace Converter::WordConverter
