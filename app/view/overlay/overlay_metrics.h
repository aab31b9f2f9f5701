#pragma once

#include <cstdint>

#include <wx/gdicmn.h>

// The numbers of the overlays' placement and fading, apart from any window.
class OverlayMetrics {
public:
    // The fading of an overlay: its hold before the fade, the period and step of the fade.
    static constexpr uint32_t kHoldMilliseconds = 5000;
    static constexpr uint32_t kFadeMilliseconds = 100;
    static constexpr uint8_t kFadeStep = 16;
    // The least and the greatest alpha of the proximity fade-in.
    static constexpr int32_t kLeastAlpha = 127;
    static constexpr int32_t kGreatestAlpha = 255;

    // The distance from the point to the segment from the rectangle's top-left corner to its
    // bottom-right corner (the nearer end when the foot of the perpendicular lies outside).
    static float DistanceToDiagonal(float x, float y, const wxRect& rectangle);
    // The maximum less the distance, truncated, then kept within 127 to 255.
    static uint8_t AlphaByDistance(int32_t maximum, float distance);
    // The top left that centres a window of the size on the reference rectangle; the halves
    // truncate toward zero.
    static wxPoint CentredOrigin(const wxRect& reference, const wxSize& size);
    // One fade tick that nobody interrupted: 16 less, and 0 from 16 down.
    static uint8_t FadedAlpha(uint8_t alpha);
};
