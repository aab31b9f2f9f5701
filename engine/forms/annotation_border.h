#pragma once

#include <vector>

namespace Core {

// An annotation's /Border: the line width and the dash lengths. The corner radii are not kept;
// /Border has no phase, so it stays 0 unless a border style sets one.
class AnnotationBorder {
public:
    float width = 1.0f;
    std::vector<float> dash;
    float phase = 0.0f;
};

}  // namespace Core
