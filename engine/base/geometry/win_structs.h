#pragma once

#include <cstdint>

// The integer point, size and rectangle structures of the window system, with its 32-bit fields.
// Window rectangles have their top not greater than their bottom.

struct POINT {
    int32_t x = 0;
    int32_t y = 0;
};

struct SIZE {
    int32_t cx = 0;
    int32_t cy = 0;
};

struct RECT {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};
