#pragma once

#include <cstdint>

namespace Ocr {

// Character codes of the engine are 16-bit Unicode values; two private-use codes mark boxes
// that are no character.
constexpr uint16_t kUnknown = 0xE000;
constexpr uint16_t kPicture = 0xE001;

// A page image: one byte a pixel, rows of `x` bytes. The upper five bits of a byte hold the grey
// value (0 black .. 248 white), the lower three the mark bits of the tracing passes.
struct pixmap {
    uint8_t* p = nullptr;
    int32_t x = 0;    // width
    int32_t y = 0;    // height
    int32_t bpp = 0;  // bytes per pixel, 1 for the grey images the passes work on
};

// The grey value of a byte without its mark bits.
constexpr int32_t kMarkBits = 7;
constexpr int32_t kOutsideValue = 248;

}  // namespace Ocr
