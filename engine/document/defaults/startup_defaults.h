#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/geometry/point.h"
#include "engine/base/geometry/rectangle.h"

namespace Core {

class ColorSpaceDeviceCmyk;
class ColorSpaceDeviceGray;
class ColorSpaceDeviceRgb;
class ColorSpacePattern;

// One standard stamp: its /Name and the size of its default rectangle, by stamp type.
struct StandardStampDefault {
    const char* name;
    float width;
    float height;
};

// The names of the standard stamps both ways; empty until the first stamp annotation fills them.
struct StampNameMaps {
    std::map<int32_t, std::string> nameOfIndex;
    std::map<std::string, int32_t, std::less<>> indexOfName;
};

// The defaults the annotation model and the colour and shading code share, built on first use
// and read-only afterwards, except for the stamp maps (filled once by FillStampNameMaps).
struct StartupDefaults {
    // By stamp type 0 to 17, and their rectangles from the origin.
    std::array<StandardStampDefault, 18> stamps;
    std::array<Math::Rectangle, 18> stampRectangles;
    // The two predefined note appearances, the second kind of stamp and an embedded object.
    Math::Rectangle noteIconRectangle;
    Math::Rectangle noteDownIconRectangle;
    Math::Rectangle dynamicStampRectangle;
    Math::Rectangle embeddedObjectRectangle;
    // Dash and gap lengths by border style number.
    std::map<int32_t, std::vector<float>> borderDashArrays;
    // The device and pattern spaces the whole process shares.
    std::shared_ptr<ColorSpaceDeviceGray> deviceGray;
    std::shared_ptr<ColorSpaceDeviceRgb> deviceRgb;
    std::shared_ptr<ColorSpaceDeviceCmyk> deviceCmyk;
    std::shared_ptr<ColorSpacePattern> pattern;
    // The cubic Bernstein polynomials B0 to B3 of tensor-product patches.
    std::array<float (*)(float), 4> bernstein;
    // Up on the page.
    Math::Point verticalUnit;

    StampNameMaps stampNames;
    std::once_flag stampNamesFilled;
};

const StartupDefaults& GetStartupDefaults();

// The default rectangle of a stamp type: its own for 1 to 17, that of 0 (182 x 52) for any other.
Math::Rectangle GetStampDefaultRectangle(int32_t type);
// The 18 pairs of names and types, filled on the first call; safe from any thread.
const StampNameMaps& FillStampNameMaps();
// The dash array of a border style number; empty (solid) for a number without one.
const std::vector<float>& GetBorderDashArray(int32_t style);
// The dash arrays of the styles 0 to 6.
std::map<int32_t, std::vector<float>> BuildBorderDashArrays();

}  // namespace Core
