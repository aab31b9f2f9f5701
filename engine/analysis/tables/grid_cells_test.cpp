/*
 * Checks the cell search on grids drawn as text, and the ordering of the cell set on its own.
 * Cells draws the art, runs the requested modes into one set and returns its contents, so expected
 * boxes must be listed in reading order. Columns and rows lie 10 units apart, with the bottom row
 * at y = 0.
 */
#include "engine/analysis/tables/grid_cells.h"

#include <gtest/gtest.h>

#include "engine/analysis/tables/grid_art.h"

namespace Core {
namespace {

using Testing::ArtElements;
using Testing::DrawGrid;
using Boxes = std::vector<Math::Rectangle>;

// Box by left, top, right, bottom.
Math::Rectangle B(float l, float t, float r, float b) {
    return Math::Rectangle(l, t, r, b);
}

Boxes Cells(const std::vector<std::string>& art, std::initializer_list<int> modes = {0, 1, 2}) {
    ArtElements e;
    const RulingGrid grid = DrawGrid(art, e);
    GridCellSet cells;
    for (int mode : modes) {
        FindGridCells(grid, cells, mode);
    }
    return Boxes(cells.begin(), cells.end());
}

// The two cases without an inner rule share one drawing and start at (0, 10). Right first ignores
// the bottom rule between x = 10 and 20 and widens to 20; the strict mode counts that link as a
// barrier and stays at 10. In the missing-link case the first node has its right arm, but its
// neighbour has no left arm, so no cell starts there.
TEST(FindGridCellsTest, Cases) {
    const struct {
        const char* name;
        std::vector<std::string> art;
        std::initializer_list<int> modes;
        Boxes cells;
    } cases[] = {
        {"a 2 x 2 grid: four cells once, in reading order",
         {"+--+--+", "|  |  |", "+--+--+", "|  |  |", "+--+--+"},
         {0, 1, 2},
         {B(0, 20, 10, 10), B(10, 20, 20, 10), B(0, 10, 10, 0), B(10, 10, 20, 0)}},
        {"without its inner rule a cell spans two columns when grown right first",
         {"+--+--+", "|     |", "+--+--+"},
         {1},
         {B(0, 10, 20, 0)}},
        {"grown both ways at once, the bottom rule going on stops it",
         {"+--+--+", "|     |", "+--+--+"},
         {0},
         {B(0, 10, 10, 0)}},
        {"a corner whose link is missing starts no cell",
         {"+- +--+", "|  |  |", "+--+--+"},
         {0, 1, 2},
         {B(10, 10, 20, 0)}},
        {"an open corner below a wide cell",
         {"+--+--+", "|     |", "+--+  +", "|  |  |", "+--+--+"},
         {0, 1, 2},
         {B(0, 20, 20, 10), B(0, 10, 10, 0)}},
        {"one row of nodes makes nothing", {"+--+--+"}, {0, 1, 2}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Cells(c.art, c.modes), c.cells);
    }
}

// Each pair differs in a single key. The last check compares equal boxes: neither may sort first,
// or the set would keep duplicates.
TEST(CellReadingOrderTest, TopThenLeftThenBottomThenRight) {
    const CellReadingOrder less;
    EXPECT_TRUE(less(B(0, 20, 5, 0), B(0, 10, 5, 0)));
    EXPECT_TRUE(less(B(0, 20, 5, 0), B(1, 20, 5, 0)));
    EXPECT_TRUE(less(B(0, 20, 5, 10), B(0, 20, 5, 0)));
    EXPECT_TRUE(less(B(0, 20, 5, 0), B(0, 20, 6, 0)));
    EXPECT_FALSE(less(B(0, 20, 5, 0), B(0, 20, 5, 0)));
}

}  // namespace
}  // namespace Core
