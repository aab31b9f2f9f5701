/*
 * Checks which wrappers end up in one group and in what order the groups come out. Each case
 * places boxes on a WrapperPage, which numbers them from 0 in order of creation, and compares
 * lists of those ids.
 */
#include "engine/analysis/tables/layer_groups.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/analysis/tables/layer_finder_test_support.h"

namespace Core {
namespace {

using Testing::WrapperPage;

std::vector<std::vector<int32_t>> Groups(const ElementLayer& layer) {
    std::vector<ElementLayer> groups;
    SplitLayerIntoGroups(layer, groups);
    std::vector<std::vector<int32_t>> out;
    for (const ElementLayer& group : groups) {
        auto& ids = out.emplace_back();
        for (const auto& w : group) {
            ids.push_back(w->id);
        }
    }
    return out;
}

ElementLayer LayerOf(const WrapperPage& page) {
    ElementLayer layer;
    for (const auto& object : page.objects) {
        // Objects must be vector wrappers, as the cast yields null for the plain ones that
        // WrapperPage::Other makes.
        layer.insert(std::dynamic_pointer_cast<VectorImageWrapper>(object));
    }
    return layer;
}

TEST(SplitLayerIntoGroupsTest, Cases) {
    using Ids = std::vector<std::vector<int32_t>>;
    EXPECT_TRUE(Groups(ElementLayer()).empty());
    {
        WrapperPage page;
        page.Vector(0, 0, 10, 10);
        EXPECT_EQ(Groups(LayerOf(page)), (Ids{{0}}));
    }
    {
        SCOPED_TRACE("3 apart joins, 5 apart does not");
        WrapperPage page;
        page.Vector(0, 0, 10, 10);
        page.Vector(13, 0, 20, 10);
        // Grown by 2 on each side, the first two boxes span -2 to 12 and 11 to 22 and overlap;
        // this one starts at 23, beyond their united edge at 22.
        page.Vector(25, 0, 30, 10);
        EXPECT_EQ(Groups(LayerOf(page)), (Ids{{0, 1}, {2}}));
    }
    {
        SCOPED_TRACE("an overlap narrower than the tolerance does not join");
        WrapperPage page;
        page.Vector(0, 0, 10, 10);
        page.Vector(13.99995f, 0, 20, 10);  // grown boxes overlap by 0.00005
        EXPECT_EQ(Groups(LayerOf(page)), (Ids{{0}, {1}}));
    }
    {
        SCOPED_TRACE("inside the united box of two merged ones, touching neither");
        WrapperPage page;
        page.Vector(0, 0, 10, 10);
        page.Vector(12, 12, 40, 40);
        // Grown, this box spans 18 to 32 across and -2 to 8 upwards. It misses the first, which
        // ends at 12 across, and the second, which starts at 10 upwards, but lies within their
        // union of -2 to 42.
        page.Vector(20, 0, 30, 6);  // meets the united box only
        EXPECT_EQ(Groups(LayerOf(page)), (Ids{{0, 1, 2}}));
    }
    {
        SCOPED_TRACE("P, Q apart; R meets both: one group at P's place");
        WrapperPage page;
        page.Vector(0, 0, 10, 10);   // P
        page.Vector(30, 0, 40, 10);  // Q
        page.Vector(8, 0, 32, 10);   // R
        page.Vector(100, 100, 110, 110);
        EXPECT_EQ(Groups(LayerOf(page)), (Ids{{0, 1, 2}, {3}}));
    }
}

TEST(SplitLayerIntoGroupsTest, NonFiniteBoxesStayAlone) {
    WrapperPage page;
    page.Vector(0, 0, 10, 10);
    page.Vector(5, 5, 15, 15);
    const float inf = std::numeric_limits<float>::infinity();
    page.Vector(-inf, -inf, inf, inf);
    page.Vector(200, 200, 210, 210);
    page.Vector(std::numeric_limits<float>::quiet_NaN(), 0, 10, 10);
    page.Vector(205, 205, 220, 220);
    using Ids = std::vector<std::vector<int32_t>>;
    // The infinite box (2) must not pull in the others, nor the NaN box (4) join any. Boxes 3 and
    // 5 still merge across it, and their group keeps the place of 3.
    EXPECT_EQ(Groups(LayerOf(page)), (Ids{{0, 1}, {2}, {3, 5}, {4}}));
}

}  // namespace
}  // namespace Core
