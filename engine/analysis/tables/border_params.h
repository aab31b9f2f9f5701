#pragma once

#include <cstdint>

namespace Core {

// One border line of a cell side: whether one is drawn, its colour 0xRRGGBB and its width in
// page units. Absent params are all zeros.
struct BorderParams {
    uint8_t present = 0;
    int32_t color = 0;
    float width = 0.0f;

    // Two absent borders are equal whatever their colour and width; otherwise all three
    // fields must match, the width exactly.
    bool operator==(const BorderParams& o) const {
        if (present == 0 && o.present == 0) {
            return true;
        }
        return present == o.present && color == o.color && width == o.width;
    }
};

// Cell sides.
enum CellSide : int32_t {
    kSideLeft = 0,
    kSideTop = 1,
    kSideRight = 2,
    kSideBottom = 3,
};

}  // namespace Core
