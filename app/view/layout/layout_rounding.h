#pragma once

#include <cmath>
#include <cstdint>

#include "engine/base/geometry/math_helpers.h"

// The roundings of the layouts: to the nearest pixel, halves away from zero, and toward zero.
namespace LayoutRounding {

inline int32_t Round(double value) {
    return Math::RoundToInt32(static_cast<float>(value));
}

// Toward zero, past the float noise of page sizes in pixels (792 points are 1056.0001 pixels).
inline int32_t Truncate(double value) {
    constexpr double kNoise = 1e-3;
    return static_cast<int32_t>(std::trunc(value + (value >= 0 ? kNoise : -kNoise)));
}

}  // namespace LayoutRounding
