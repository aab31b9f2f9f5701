#pragma once

#include <cstdint>

// One of the page-flip reader's two curved-arrow buttons beside the spread: where it stands
// (view pixels of its top left corner), whether it is shown and its state (0 normal, 1 the
// pointer over it, 2 pressed). Its box takes both bounds.
struct FlipButton {
    static constexpr int32_t kWidth = 32;
    static constexpr int32_t kHeight = 30;

    bool Contains(float px, float py) const noexcept {
        return static_cast<float>(x) <= px && px <= static_cast<float>(x + kWidth) &&
               static_cast<float>(y) <= py && py <= static_cast<float>(y + kHeight);
    }

    bool visible = false;
    int32_t state = 0;
    int32_t x = 0;
    int32_t y = 0;
};
