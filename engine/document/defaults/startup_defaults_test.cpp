/*
 * Checks the shared defaults table through its public getters: stamp rectangles and names, border
 * dashes, the Bernstein basis and the shared colour spaces. The rectangle and dash tests include
 * numbers outside the valid range, since those getters answer them with a fallback. Some checks
 * compare addresses or shared pointers, to show that callers get the one shared object and no
 * copy.
 */
#include "engine/document/defaults/startup_defaults.h"

#include <gtest/gtest.h>

#include "engine/render/colour/color_space_device.h"
#include "engine/render/colour/color_space_pattern.h"

namespace Core {
namespace {

TEST(StartupDefaults, StampRectanglesByType) {
    struct Case {
        int32_t type;
        float width;
    };
    // Every stamp is 52 high; types outside 1 to 17 take the Approved stamp's 182.
    const Case cases[] = {{0, 182},  {1, 232},  {2, 232},  {3, 142},  {4, 142},  {5, 322},
                          {6, 232},  {7, 142},  {8, 142},  {9, 232},  {10, 232}, {11, 232},
                          {12, 142}, {13, 322}, {14, 182}, {15, 322}, {16, 322}, {17, 142},
                          {18, 182}, {42, 182}, {-1, 182}};
    for (const Case& c : cases) {
        const Math::Rectangle box = GetStampDefaultRectangle(c.type);
        EXPECT_FLOAT_EQ(box.Width(), c.width) << c.type;
        EXPECT_FLOAT_EQ(box.Height(), 52.0f) << c.type;
        // With left and bottom at 0, the width and height fix the whole box.
        EXPECT_FLOAT_EQ(box.left, 0.0f);
        EXPECT_FLOAT_EQ(box.bottom, 0.0f);
    }
    const StartupDefaults& defaults = GetStartupDefaults();
    // These boxes are fields of the table and are not reached by a stamp type, so they are read
    // directly.
    for (const auto& [box, width, height] :
         {std::tuple{defaults.noteIconRectangle, 24.0f, 24.0f},
          std::tuple{defaults.noteDownIconRectangle, 24.0f, 24.0f},
          std::tuple{defaults.dynamicStampRectangle, 300.0f, 100.0f},
          std::tuple{defaults.embeddedObjectRectangle, 230.0f, 230.0f}}) {
        EXPECT_FLOAT_EQ(box.Width(), width);
        EXPECT_FLOAT_EQ(box.Height(), height);
        EXPECT_FLOAT_EQ(box.left, 0.0f);
        EXPECT_FLOAT_EQ(box.bottom, 0.0f);
    }
}

TEST(StartupDefaults, StampNamesBothWays) {
    const StampNameMaps& maps = FillStampNameMaps();
    // The same address means the second call returned the filled maps and did not build new ones.
    EXPECT_EQ(&FillStampNameMaps(), &maps);
    ASSERT_EQ(maps.indexOfName.size(), 18u);
    ASSERT_EQ(maps.nameOfIndex.size(), 18u);
    const std::pair<const char*, int32_t> pairs[] = {
        {"Approved", 0}, {"NotForPublicRelease", 5}, {"Completed", 14}, {"Void", 17}};
    for (const auto& [name, type] : pairs) {
        EXPECT_EQ(maps.indexOfName.at(name), type);
        EXPECT_EQ(maps.nameOfIndex.at(type), name);
    }
    EXPECT_EQ(maps.indexOfName.count("Custom"), 0u);
}

TEST(StartupDefaults, BorderDashArrays) {
    using Dash = std::vector<float>;
    // Style 0 has an entry that is empty, while 7, -1 and 1000 have none; both read as a solid
    // line.
    const std::pair<int32_t, Dash> cases[] = {
        {0, {}},           {1, {2, 2}},        {2, {3, 3}},       {3, {4, 4}},
        {4, {4, 3, 2, 3}}, {5, {4, 3, 16, 3}}, {6, {8, 4, 4, 4}}, {7, {}},
        {-1, {}},          {1000, {}},
    };
    for (const auto& [style, dash] : cases)
        EXPECT_EQ(GetBorderDashArray(style), dash) << style;
    // Checked after the lookups: asking for unknown styles must not have added entries to the map.
    EXPECT_EQ(GetStartupDefaults().borderDashArrays.size(), 7u);
    EXPECT_EQ(BuildBorderDashArrays(), GetStartupDefaults().borderDashArrays);
}

TEST(StartupDefaults, TheBernsteinBasis) {
    const auto& b = GetStartupDefaults().bernstein;
    // At the ends a single weight remains: B0 is 1 at t = 0 and B3 is 1 at t = 1.
    EXPECT_FLOAT_EQ(b[0](0.0f), 1.0f);
    EXPECT_FLOAT_EQ(b[3](1.0f), 1.0f);
    // At t = 1/2: 1/8, 3/8, 3/8, 1/8.
    EXPECT_FLOAT_EQ(b[0](0.5f), 0.125f);
    EXPECT_FLOAT_EQ(b[1](0.5f), 0.375f);
    EXPECT_FLOAT_EQ(b[2](0.5f), 0.375f);
    EXPECT_FLOAT_EQ(b[3](0.5f), 0.125f);
    // At t = 1/4: 27/64, 27/64, 9/64, 1/64.
    EXPECT_FLOAT_EQ(b[1](0.25f), 27.0f / 64.0f);
    EXPECT_FLOAT_EQ(b[2](0.25f), 9.0f / 64.0f);
    // The four weights add up to 1 for any t, so a patch point is a weighted average of its
    // control points. The tolerance leaves room for single-precision rounding.
    for (int i = 0; i <= 100; ++i) {
        const float t = static_cast<float>(i) / 100.0f;
        EXPECT_NEAR(b[0](t) + b[1](t) + b[2](t) + b[3](t), 1.0f, 1e-6f) << t;
    }
}

TEST(StartupDefaults, SharedSpacesAndTheUpwardUnit) {
    const StartupDefaults& defaults = GetStartupDefaults();
    EXPECT_EQ(defaults.deviceGray, ColorSpaceDeviceGray::GetShared());
    EXPECT_EQ(defaults.deviceRgb, ColorSpaceDeviceRgb::GetShared());
    EXPECT_EQ(defaults.deviceCmyk, ColorSpaceDeviceCmyk::GetShared());
    EXPECT_EQ(defaults.pattern, ColorSpacePattern::GetShared());
    EXPECT_EQ(defaults.pattern->GetComponentCount(), 0);
    EXPECT_FLOAT_EQ(defaults.verticalUnit.x, 0.0f);
    EXPECT_FLOAT_EQ(defaults.verticalUnit.y, 1.0f);
}

}  // namespace
}  // namespace Core
