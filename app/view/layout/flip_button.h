#pragma once

#include <array>
#include <cstdint>
#include <memory>

namespace Graphics {
class Image;
class Surface;
}  // namespace Graphics

// One of the page-flip reader's two curved-arrow buttons beside the spread: where it stands
// (view pixels of its top left corner), whether it is shown and its state (0 normal, 1 the
// pointer over it, 2 pressed), with a picture for each state. Its box takes both bounds.
struct FlipButton {
    static constexpr int32_t kWidth = 32;
    static constexpr int32_t kHeight = 30;

    // The pictures of a button whose arrow points forward (right) or back (left): grey, then
    // orange with the pointer over it, darker orange pressed.
    static std::array<std::shared_ptr<Graphics::Image>, 3> Pictures(bool forward);

    bool Contains(float px, float py) const noexcept {
        return static_cast<float>(x) <= px && px <= static_cast<float>(x + kWidth) &&
               static_cast<float>(y) <= py && py <= static_cast<float>(y + kHeight);
    }
    // The picture of the state at (x, y), unscaled, in view pixels.
    void Draw(Graphics::Surface& surface) const;

    bool visible = false;
    int32_t state = 0;
    int32_t x = 0;
    int32_t y = 0;
    std::array<std::shared_ptr<Graphics::Image>, 3> pictures;
};
