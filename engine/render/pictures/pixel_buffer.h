#pragma once

#include <cstdint>
#include <vector>

namespace Core {

// A bitmap handed between the engine and the GUI layer (clipboard, OCR, windows): rows from
// the top down, `stride` bytes apart, each pixel the four bytes blue, green, red and one unused
// byte, which is the memory layout of an opaque 32-bit image of the drawing library.
struct PixelBuffer {
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;  // at least width x 4
    float dpiX = 96.0f;
    float dpiY = 96.0f;
    std::vector<uint8_t> pixels;  // at least stride x height bytes

    // Whether the geometry is consistent with the bytes held.
    bool IsValid() const {
        return width > 0 && height > 0 && stride / 4 >= width &&
               pixels.size() / static_cast<size_t>(stride) >= static_cast<size_t>(height);
    }
};

}  // namespace Core
