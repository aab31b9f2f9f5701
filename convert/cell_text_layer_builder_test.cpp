#include "convert/cell_text_layer_builder.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "engine/analysis/tables/test_text_blocks.h"

namespace Converter {
namespace {

using Core::Testing::BoxBlock;
using Core::Testing::Pointers;

// The kept blocks by their place in the drawing order, ascending, "0 2"; each once.
std::string Kept(std::vector<Core::TextBlock> blocks) {
    const std::vector<Core::TextBlock*> items = Pointers(blocks);
    std::vector<Core::TextBlock*> kept;
    CellTextLayerBuilder builder(items, kept);
    builder.Build();
    std::set<std::ptrdiff_t> places;
    for (const Core::TextBlock* block : kept)
        EXPECT_TRUE(places.insert(block - blocks.data()).second) << "kept twice";
    std::string out;
    for (const std::ptrdiff_t place : places)
        out += (out.empty() ? "" : " ") + std::to_string(place);
    return out;
}

TEST(CellTextLayerBuilderTest, OverlappingBlocksLeaveTheLighterLayer) {
    struct Case {
        const char* name;
        std::vector<Core::TextBlock> blocks;
        const char* kept;
    };
    const Case cases[] = {
        {"no blocks", {}, ""},
        {"one block", {BoxBlock(0, 0, 10, 10)}, "0"},
        {"apart",
         {BoxBlock(0, 0, 10, 10), BoxBlock(20, 0, 30, 10), BoxBlock(0, 20, 10, 30)},
         "0 1 2"},
        {"touching is apart", {BoxBlock(0, 0, 10, 10), BoxBlock(10, 0, 20, 10)}, "0 1"},
        {"the smaller drawn later leaves", {BoxBlock(0, 0, 100, 20), BoxBlock(10, 5, 30, 15)}, "0"},
        {"the smaller drawn first leaves", {BoxBlock(10, 5, 30, 15), BoxBlock(0, 0, 100, 20)}, "1"},
        {"equal areas: the later leaves", {BoxBlock(0, 0, 20, 10), BoxBlock(5, 5, 25, 15)}, "0"},
        {"two copies of one text keep the first",
         {BoxBlock(0, 0, 20, 10), BoxBlock(0, 0, 20, 10)},
         "0"},
        // First 10, middle 100, last 20: the first leaves, then the last; the middle stays.
        {"a chain of three keeps one",
         {BoxBlock(0, 0, 10, 1), BoxBlock(5, 0, 105, 1), BoxBlock(100, 0, 120, 1)},
         "1"},
        {"a chain of three, heavy ends",
         {BoxBlock(0, 0, 50, 1), BoxBlock(45, 0, 55, 1), BoxBlock(50.5f, 0, 100, 1)},
         "0"},
        // The weights are totals over all tops and bottoms of the cell: the second pair's big
        // top outweighs the first pair's, so the bottoms (0 and 2) leave together.
        {"groups apart are decided together",
         {BoxBlock(0, 0, 10, 10), BoxBlock(5, 5, 20, 15), BoxBlock(100, 0, 110, 10),
          BoxBlock(100, 5, 200, 100)},
         "1 3"},
        {"apart blocks stay beside a decided pair",
         {BoxBlock(0, 0, 100, 20), BoxBlock(300, 300, 310, 310), BoxBlock(10, 5, 30, 15)},
         "0 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Kept(c.blocks), c.kept);
    }
}

TEST(CellTextLayerBuilderTest, TurnedBlocksOverlapByTheirTurnedBoxes) {
    // The second's bounds (x 0..100) lie apart from the first (x -50..-1); turned a quarter
    // about the origin it spans x -10..0, y 0..100 and overlaps it: the smaller leaves.
    EXPECT_EQ(Kept({BoxBlock(-50, 0, -1, 100), BoxBlock(0, 0, 100, 10, 90)}), "0");
    EXPECT_EQ(Kept({BoxBlock(-50, 0, -1, 100), BoxBlock(0, 0, 100, 10)}), "0 1");
    // The bounds overlap; turned, the second lies at x -8..-2 and apart.
    EXPECT_EQ(Kept({BoxBlock(0, 0, 100, 10), BoxBlock(50, 2, 60, 8, 90)}), "0 1");
    EXPECT_EQ(Kept({BoxBlock(0, 0, 100, 10), BoxBlock(50, 2, 60, 8)}), "0");
}

}  // namespace
}  // namespace Converter
