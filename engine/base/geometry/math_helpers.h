#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace Math {

// Emptiness of rectangles and the geometric tolerance of linear parts.
inline constexpr float kGeometryTolerance = 0.0001f;
// Tolerance of matrix comparisons.
inline constexpr float kMatrixTolerance = 0.01f;
// The float nearest to pi / 180.
inline constexpr float kDegreesToRadians = 0.017453292f;
// The float nearest to pi; equal to 2 * asin(1) evaluated in float.
inline constexpr float kPi = 3.1415927f;

// True when target - tolerance < value < target + tolerance (strict on both sides).
inline bool NearlyEqual(float value, float target, float tolerance) {
    return target - tolerance < value && value < target + tolerance;
}

struct CosSin {
    float cos = 1.0f;
    float sin = 0.0f;
};

// Cosine and sine of an angle in degrees; the right angles 0, 90, 180 and 270 (after reduction
// into [0, 360)) are exact so that quarter turns carry no rounding noise.
inline CosSin CosSinOfDegrees(float angle) {
    const float turns = std::floor(angle / 360.0f);
    const float reduced = angle - turns * 360.0f;
    if (reduced == 0.0f) {
        return {1.0f, 0.0f};
    }
    if (reduced == 90.0f) {
        return {0.0f, 1.0f};
    }
    if (reduced == 180.0f) {
        return {-1.0f, 0.0f};
    }
    if (reduced == 270.0f) {
        return {0.0f, -1.0f};
    }
    const float radians = reduced * kDegreesToRadians;
    return {static_cast<float>(std::cos(static_cast<double>(radians))),
            static_cast<float>(std::sin(static_cast<double>(radians)))};
}

// Conversions of coordinates to window integers. Values outside the 32-bit range saturate and
// NaN gives 0, so that a damaged or degenerate transform never makes the conversion undefined.
inline int32_t SaturateToInt32(double integral) {
    if (std::isnan(integral)) {
        return 0;
    }
    if (integral >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    if (integral <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(integral);
}

// Half away from zero (computed in double, so 0.49999997 still rounds to 0).
inline int32_t RoundToInt32(float value) {
    return SaturateToInt32(std::round(static_cast<double>(value)));
}

// Toward zero.
inline int32_t TruncateToInt32(float value) {
    return SaturateToInt32(std::trunc(static_cast<double>(value)));
}

}  // namespace Math
