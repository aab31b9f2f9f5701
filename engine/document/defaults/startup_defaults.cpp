/*
 * Builds one process-wide table of defaults for stamps, note icons, border dashes, colour spaces
 * and shading, and answers lookups in it. The getters go through Defaults, whose first call runs
 * Fill. The stamp name maps stay empty until FillStampNameMaps derives them from the stamp list.
 * Lookups with an unknown number fall back to a default instead of failing.
 */
#include "engine/document/defaults/startup_defaults.h"

#include "engine/render/colour/color_space_device.h"
#include "engine/render/colour/color_space_pattern.h"

namespace Core {

namespace {

// The arguments run left, top, right, bottom, with y growing upwards, so 182 by 52 becomes (0, 52,
// 182, 0).
Math::Rectangle FromOrigin(float width, float height) {
    return Math::Rectangle(0.0f, height, width, 0.0f);
}

// In single precision throughout, as the patches are drawn.
float B0(float t) {
    const float u = 1.0f - t;
    return u * u * u;
}
float B1(float t) {
    const float u = 1.0f - t;
    return 3.0f * t * u * u;
}
float B2(float t) {
    return 3.0f * t * t * (1.0f - t);
}
float B3(float t) {
    return t * t * t;
}

void Fill(StartupDefaults& made) {
    // A stamp's position is its type number, which the rectangles and the name maps rely on, so
    // reordering the list renumbers the stamps.
    made.stamps = {{{"Approved", 182, 52},
                    {"Experimental", 232, 52},
                    {"NotApproved", 232, 52},
                    {"AsIs", 142, 52},
                    {"Expired", 142, 52},
                    {"NotForPublicRelease", 322, 52},
                    {"Confidential", 232, 52},
                    {"Final", 142, 52},
                    {"Sold", 142, 52},
                    {"Departmental", 232, 52},
                    {"ForComment", 232, 52},
                    {"TopSecret", 232, 52},
                    {"Draft", 142, 52},
                    {"ForPublicRelease", 322, 52},
                    {"Completed", 182, 52},
                    {"InformationOnly", 322, 52},
                    {"PreliminaryResults", 322, 52},
                    {"Void", 142, 52}}};
    for (size_t i = 0; i < made.stamps.size(); ++i)
        made.stampRectangles[i] = FromOrigin(made.stamps[i].width, made.stamps[i].height);
    made.noteIconRectangle = FromOrigin(24, 24);
    made.noteDownIconRectangle = FromOrigin(24, 24);
    made.dynamicStampRectangle = FromOrigin(300, 100);
    made.embeddedObjectRectangle = FromOrigin(230, 230);
    made.borderDashArrays = BuildBorderDashArrays();
    made.deviceGray = ColorSpaceDeviceGray::GetShared();
    made.deviceRgb = ColorSpaceDeviceRgb::GetShared();
    made.deviceCmyk = ColorSpaceDeviceCmyk::GetShared();
    made.pattern = ColorSpacePattern::GetShared();
    made.bernstein = {B0, B1, B2, B3};
    made.verticalUnit = Math::Point(0.0f, 1.0f);
}

StartupDefaults& Defaults() {
    // The once flag of the stamp maps cannot be moved, so the table is filled in place.
    static StartupDefaults defaults;
    // The comma expression runs Fill while this static is initialised, so it happens once and
    // other threads wait until the table is complete.
    static const bool filled = (Fill(defaults), true);
    (void)filled;
    return defaults;
}

}  // namespace

const StartupDefaults& GetStartupDefaults() {
    return Defaults();
}

Math::Rectangle GetStampDefaultRectangle(int32_t type) {
    const StartupDefaults& defaults = Defaults();
    // Type 0 fails the first test but lands on the same entry as an unknown type: 17 gives its own
    // box, 142 wide, while 18 and -1 give the 182 of entry 0.
    return type >= 1 && type < static_cast<int32_t>(defaults.stampRectangles.size())
               ? defaults.stampRectangles[static_cast<size_t>(type)]
               : defaults.stampRectangles[0];
}

const StampNameMaps& FillStampNameMaps() {
    StartupDefaults& defaults = Defaults();
    std::call_once(defaults.stampNamesFilled, [&defaults] {
        for (size_t type = 0; type < defaults.stamps.size(); ++type) {
            defaults.stampNames.indexOfName[defaults.stamps[type].name] =
                static_cast<int32_t>(type);
            defaults.stampNames.nameOfIndex[static_cast<int32_t>(type)] =
                defaults.stamps[type].name;
        }
    });
    return defaults.stampNames;
}

const std::vector<float>& GetBorderDashArray(int32_t style) {
    // A static, so the reference returned for an unknown style stays valid.
    static const std::vector<float> kSolid;
    const auto& arrays = Defaults().borderDashArrays;
    const auto found = arrays.find(style);
    return found != arrays.end() ? found->second : kSolid;
}

std::map<int32_t, std::vector<float>> BuildBorderDashArrays() {
    return {
        {0, {}},           {1, {2, 2}},        {2, {3, 3}},       {3, {4, 4}},
        {4, {4, 3, 2, 3}}, {5, {4, 3, 16, 3}}, {6, {8, 4, 4, 4}},
    };
}

}  // namespace Core
