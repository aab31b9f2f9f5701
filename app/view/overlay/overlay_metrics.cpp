/*
 * Works out overlay distances, alphas and positions by plain arithmetic on the arguments, with no
 * state kept between calls.
 */
#include "app/view/overlay/overlay_metrics.h"

#include <algorithm>
#include <cmath>

float OverlayMetrics::DistanceToDiagonal(float x, float y, const wxRect& rectangle) {
    const float left = static_cast<float>(rectangle.x);
    const float top = static_cast<float>(rectangle.y);
    const float dx = static_cast<float>(rectangle.width);
    const float dy = static_cast<float>(rectangle.height);
    const float length = dx * dx + dy * dy;
    float t = 0.0f;
    // A rectangle of no size has no direction to project on, so t stays 0 and the division by zero
    // is avoided.
    if (length > 0.0f)
        t = std::clamp(((x - left) * dx + (y - top) * dy) / length, 0.0f, 1.0f);
    const float fx = left + t * dx - x;
    const float fy = top + t * dy - y;
    return std::sqrt(fx * fx + fy * fy);
}

uint8_t OverlayMetrics::AlphaByDistance(int32_t maximum, float distance) {
    // The clamp must come before the narrowing to a byte: 400 - 200.5 truncates to 199, but a
    // negative result would not fit.
    const double value = std::trunc(static_cast<double>(maximum) - static_cast<double>(distance));
    return static_cast<uint8_t>(
        std::clamp(value, static_cast<double>(kLeastAlpha), static_cast<double>(kGreatestAlpha)));
}

wxPoint OverlayMetrics::CentredOrigin(const wxRect& reference, const wxSize& size) {
    return wxPoint(reference.x + (reference.width - size.x) / 2,
                   reference.y + (reference.height - size.y) / 2);
}

uint8_t OverlayMetrics::FadedAlpha(uint8_t alpha) {
    // Tested before subtracting, since 15 - 16 narrowed to a byte would wrap to 255.
    return alpha <= kFadeStep ? 0 : static_cast<uint8_t>(alpha - kFadeStep);
}
