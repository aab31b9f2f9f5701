#pragma once

#include <cstdint>
#include <deque>

#include "engine/base/geometry/rectangle.h"

namespace Core {

// A coloured rectangle that a group's graphics paint: a thick stroke, a filled rectangle or
// a filled cell. rgb is 0xRRGGBB, its top byte always 0.
struct FilledArea {
    Math::Rectangle area;
    int32_t rgb = 0;

    FilledArea() = default;
    // The area is stored with Assign.
    FilledArea(const Math::Rectangle& rectangle, int32_t colour) : rgb(colour) {
        area.Assign(rectangle);
    }
};

// A group's filled areas, appended at the back only.
using FilledAreaQueue = std::deque<FilledArea>;

}  // namespace Core
