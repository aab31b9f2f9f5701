/*
 * Runs the finder over small hand-made pages with known layers and over random pages where only
 * general rules can be checked. Objects get ids in the order they are added, from 0, text
 * included, and the expected results are written in those ids.
 */
#include "engine/analysis/tables/table_layer_finder.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "engine/analysis/tables/layer_finder_test_support.h"

namespace Core {
namespace {

using Testing::WrapperPage;

// Keeps the order of the layers and of the images within each, so a comparison checks both.
std::vector<std::vector<int32_t>> Ids(const std::vector<ElementLayer>& layers) {
    std::vector<std::vector<int32_t>> out;
    for (const ElementLayer& layer : layers) {
        auto& ids = out.emplace_back();
        for (const auto& w : layer) {
            ids.push_back(w->id);
        }
    }
    return out;
}

std::vector<ElementLayer> Layers(const ElementWrapperList& objects) {
    std::vector<ElementLayer> layers;
    TableLayerFinder finder(objects, layers);
    finder.Build();
    return layers;
}

TEST(TableLayerFinderTest, Cases) {
    {
        SCOPED_TRACE("empty");
        EXPECT_TRUE(Layers({}).empty());
    }
    {
        SCOPED_TRACE("no vector image");
        WrapperPage page;
        page.Other(0, 0, 10, 10);
        page.Other(5, 5, 20, 20);
        EXPECT_TRUE(Layers(page.objects).empty());
    }
    {
        SCOPED_TRACE("images meeting nothing come out together, last");
        WrapperPage page;
        page.Vector(0, 0, 10, 10);
        page.Other(100, 100, 110, 110);
        page.Vector(50, 50, 60, 60);
        EXPECT_EQ(Ids(Layers(page.objects)), (std::vector<std::vector<int32_t>>{{0, 2}}));
    }
    {
        SCOPED_TRACE("text over everything is dropped down to the images");
        WrapperPage page;
        page.Rule(0, 5, 100, 5);    // 0, under the text
        page.Other(10, 2, 20, 8);   // 1, text on the rule
        page.Other(10, 2, 20, 8);   // 2, text on that text
        page.Rule(0, 55, 100, 55);  // 3, apart
        // Once both texts are dropped, nothing separates rule 0 from the distant rule 3, so they
        // share one layer.
        const auto layers = Layers(page.objects);
        EXPECT_EQ(Ids(layers), (std::vector<std::vector<int32_t>>{{0, 3}}));
    }
    {
        SCOPED_TRACE("a rule under text under a rule: equal weights commit the upper first");
        WrapperPage page;
        page.Rule(0, 5, 100, 5);   // 0
        page.Other(10, 2, 20, 8);  // 1 over 0
        // This rule also crosses rule 0 itself, at (15, 5), so the two can't share a layer.
        page.Rule(15, 0, 15, 10);  // 2 over 1
        EXPECT_EQ(Ids(Layers(page.objects)), (std::vector<std::vector<int32_t>>{{2}, {0}}));
    }
}

TEST(TableLayerFinderTest, LayersAlreadyThereStayAhead) {
    WrapperPage page;
    page.Vector(0, 0, 10, 10);
    std::vector<ElementLayer> layers(1);
    // The image put in the existing layer is on the page too, as id 1. The finder does not look at
    // what the vector already holds, so the new layer has both images, 0 and 1.
    layers[0].insert(page.Vector(500, 500, 510, 510));
    TableLayerFinder finder(page.objects, layers);
    finder.Build();
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ((*layers[0].begin())->id, 1);
    EXPECT_EQ(layers[1].size(), 2u);
}

TEST(TableLayerFinderTest, RandomPagesPutEveryImageInOneLayer) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> at(0.0f, 500.0f);
        std::uniform_real_distribution<float> size(1.0f, 80.0f);
        WrapperPage page;
        // Gives 100 to 299 objects, about a third of them not images, crowded enough on a 500 unit
        // square to overlap often.
        const int count = 100 + static_cast<int>(random() % 200);
        for (int i = 0; i < count; ++i) {
            const float l = at(random);
            const float b = at(random);
            if (random() % 3 == 0) {
                // The two size draws may be evaluated in either order, so a seed's page can differ
                // between compilers.
                page.Other(l, b, l + size(random), b + size(random));
            } else {
                page.Vector(l, b, l + size(random), b + size(random));
            }
        }
        const auto layers = Layers(page.objects);
        std::map<int32_t, int> seen;
        for (const ElementLayer& layer : layers) {
            // Starts below the lowest id, 0, and afresh for each layer: ids need not ascend from
            // one layer to the next.
            int32_t previous = -1;
            for (const auto& w : layer) {
                ++seen[w->id];
                EXPECT_GT(w->id, previous) << "ascending ids";
                previous = w->id;
            }
        }
        for (const auto& object : page.objects) {
            const bool vector = dynamic_cast<VectorImageWrapper*>(object.get()) != nullptr;
            // Looking up an id that no layer held yields 0, as wanted for the other objects; a
            // lost image gives 0 and a repeated one 2, and both fail.
            EXPECT_EQ(seen[object->id], vector ? 1 : 0) << object->id;
        }
    }
}

}  // namespace
}  // namespace Core
