#include "engine/analysis/tables/cell_text_splitter.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/analysis/tables/grid_art.h"
#include "engine/analysis/tables/small_stack.h"
#include "engine/analysis/tables/test_text_blocks.h"

namespace Core {
namespace {

using Testing::BoxBlock;
using Testing::DescribeTree;
using Testing::Pointers;
using Testing::TestAnalyser;

BorderParams Line(int32_t color) {
    return BorderParams{1, color, 1.0f};
}

// A table of one cell over (0, 0)..(width, height) with a colour of its own on each side.
struct OneCellTable {
    explicit OneCellTable(float width = 100.0f, float height = 100.0f)
        : table(std::make_shared<Table>(Math::Point(0, 0))) {
        auto made = std::make_shared<Cell>(
            Math::Rectangle(0, height, width, 0), ElementRefSet(),
            std::make_shared<EachSideParamsBorder>(Line(1), Line(2), Line(3), Line(4)),
            CellBackground{1, 0xC0C0C0});
        cell = made.get();
        table->AddChild(made);
    }

    // Places the blocks with a fresh analyser unless one is given; the sink gets the rest.
    void Place(std::vector<TextBlock>& blocks, int direction = 0,
               std::shared_ptr<BaseCellTextParamAnalyser> analyser = nullptr) {
        if (analyser == nullptr)
            analyser = std::make_shared<TestAnalyser>();
        std::vector<TextBlock*> pointers = Pointers(blocks);
        CellTextSplitter(cell, table.get(), pointers, sink, analyser).Decompose(direction);
    }

    std::vector<Cell*> Cells() {
        std::vector<Cell*> cells;
        table->CollectCells(cells);
        return cells;
    }

    std::shared_ptr<Table> table;
    Cell* cell;
    std::vector<TextBlock> sink;
};

// One block to a cell.
std::shared_ptr<TestAnalyser> OneBlockACell() {
    auto analyser = std::make_shared<TestAnalyser>();
    analyser->angles = [](const std::vector<TextBlock*>& blocks) { return blocks.size() <= 1; };
    return analyser;
}

// The left x of each block, which tells the test's blocks apart.
std::vector<float> Lefts(const std::vector<TextBlock>& blocks) {
    std::vector<float> lefts;
    for (const TextBlock& block : blocks)
        lefts.push_back(block.GetOrigin().x);
    return lefts;
}

TEST(CellTextSplitterTest, BlocksSideBySideBecomeARowOfSubCellsMeetingMidGap) {
    OneCellTable page;
    std::vector<TextBlock> blocks{BoxBlock(10, 40, 40, 50), BoxBlock(60, 40, 90, 50)};
    page.Place(blocks);
    EXPECT_EQ(DescribeTree(*page.table), "T(R(c c))");
    const std::vector<Cell*> cells = page.Cells();
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0]->rect, Math::Rectangle(0, 100, 50, 0));
    EXPECT_EQ(cells[1]->rect, Math::Rectangle(50, 100, 100, 0));
    // The left keeps the left, top and bottom lines; the cut has none.
    const CellBorder& left = *cells[0]->border;
    EXPECT_EQ(left.GetParams(kSideLeft), Line(1));
    EXPECT_EQ(left.GetParams(kSideTop), Line(2));
    EXPECT_EQ(left.HasBorder(kSideRight), 0);
    EXPECT_EQ(left.GetParams(kSideBottom), Line(4));
    EXPECT_EQ(cells[1]->border->HasBorder(kSideLeft), 0);
    EXPECT_EQ(cells[1]->border->GetParams(kSideRight), Line(3));
    for (const Cell* cell : cells) {
        EXPECT_EQ(cell->background, (CellBackground{1, 0xC0C0C0}));
        EXPECT_TRUE(cell->elements.empty());
    }
    EXPECT_EQ(Lefts(cells[0]->textBlocks), std::vector<float>{10});
    EXPECT_EQ(Lefts(cells[1]->textBlocks), std::vector<float>{60});
    EXPECT_TRUE(page.sink.empty());
}

TEST(CellTextSplitterTest, AChainOfOverlapsAlongXIsCutAlongYLowestFirst) {
    OneCellTable page;
    // x: 0..30, 20..50, 40..70 chained; y apart.
    std::vector<TextBlock> blocks{BoxBlock(0, 80, 30, 90), BoxBlock(20, 50, 50, 60),
                                  BoxBlock(40, 20, 70, 30)};
    page.Place(blocks, 0, OneBlockACell());
    EXPECT_EQ(DescribeTree(*page.table), "T(C(c c c))");
    const std::vector<Cell*> cells = page.Cells();
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(Lefts(cells[0]->textBlocks), std::vector<float>{40});
    EXPECT_EQ(Lefts(cells[2]->textBlocks), std::vector<float>{0});
    // Bottom up: 0..40, 40..70, 70..100; the lowest keeps the bottom line, not the top.
    EXPECT_EQ(cells[0]->rect, Math::Rectangle(0, 40, 100, 0));
    EXPECT_EQ(cells[1]->rect, Math::Rectangle(0, 70, 100, 40));
    EXPECT_EQ(cells[2]->rect, Math::Rectangle(0, 100, 100, 70));
    EXPECT_EQ(cells[0]->border->GetParams(kSideBottom), Line(4));
    EXPECT_EQ(cells[0]->border->HasBorder(kSideTop), 0);
    EXPECT_EQ(cells[1]->border->GetParams(kSideLeft), Line(1));
    EXPECT_TRUE(page.sink.empty());
}

TEST(CellTextSplitterTest, BlocksThatShareHeightAndCannotBeCutKeepTheFirst) {
    OneCellTable page;
    // The x extents overlap, the lower one's top is the upper one's bottom.
    std::vector<TextBlock> blocks{BoxBlock(0, 50, 50, 60), BoxBlock(20, 40, 70, 50)};
    page.Place(blocks);
    EXPECT_EQ(DescribeTree(*page.table), "T(c)");
    EXPECT_EQ(Lefts(page.cell->textBlocks), std::vector<float>{0});
    EXPECT_EQ(Lefts(page.sink), std::vector<float>{20});
}

TEST(CellTextSplitterTest, SubCellsAreCutFurtherTheOtherWayFirst) {
    OneCellTable page;
    // Left of x = 50: a block low, and two side by side high; right: one block.
    std::vector<TextBlock> blocks{BoxBlock(5, 10, 40, 20), BoxBlock(5, 70, 15, 80),
                                  BoxBlock(25, 70, 40, 80), BoxBlock(60, 40, 90, 50)};
    page.Place(blocks, 0, OneBlockACell());
    EXPECT_EQ(DescribeTree(*page.table), "T(R(C(c R(c c)) c))");
    const std::vector<Cell*> cells = page.Cells();
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(Lefts(cells[0]->textBlocks), std::vector<float>{5});
    EXPECT_EQ(cells[0]->rect, Math::Rectangle(0, 45, 50, 0));
    EXPECT_EQ(cells[1]->rect, Math::Rectangle(0, 100, 20, 45));
    EXPECT_EQ(Lefts(cells[2]->textBlocks), std::vector<float>{25});
    EXPECT_EQ(cells[2]->rect, Math::Rectangle(20, 100, 50, 45));
    // The innermost right cell touches only the outer top.
    EXPECT_EQ(cells[2]->border->GetParams(kSideTop), Line(2));
    EXPECT_EQ(cells[2]->border->HasBorder(kSideRight), 0);
    EXPECT_EQ(cells[2]->border->HasBorder(kSideLeft), 0);
    EXPECT_EQ(cells[2]->border->HasBorder(kSideBottom), 0);
    EXPECT_EQ(Lefts(cells[3]->textBlocks), std::vector<float>{60});
    EXPECT_TRUE(page.sink.empty());
}

TEST(CellTextSplitterTest, AnAcceptedBlockStaysAndNothingElseChanges) {
    OneCellTable page;
    std::vector<TextBlock> blocks{BoxBlock(10, 10, 90, 30)};
    std::shared_ptr<Item> before = page.table->GetChild(0);
    page.Place(blocks);
    EXPECT_EQ(page.table->GetChild(0), before);
    EXPECT_EQ(Lefts(page.cell->textBlocks), std::vector<float>{10});
    EXPECT_TRUE(page.sink.empty());
    // Stacked blocks in one column are one cell's text too.
    OneCellTable stacked;
    std::vector<TextBlock> two{BoxBlock(10, 60, 90, 70), BoxBlock(10, 10, 90, 30)};
    stacked.Place(two);
    EXPECT_EQ(DescribeTree(*stacked.table), "T(c)");
    EXPECT_EQ(stacked.cell->textBlocks.size(), 2u);
}

TEST(CellTextSplitterTest, AnAnalyserThatRefusesEvenNoBlockSendsEveryBlockToTheSink) {
    OneCellTable page;
    auto refusing = std::make_shared<TestAnalyser>();
    refusing->angles = [](const std::vector<TextBlock*>&) { return false; };
    // One over the other: no cut either way.
    std::vector<TextBlock> blocks{BoxBlock(10, 10, 90, 30), BoxBlock(10, 10, 90, 30)};
    page.Place(blocks, 0, refusing);
    EXPECT_TRUE(page.cell->textBlocks.empty());
    EXPECT_EQ(page.sink.size(), 2u);
}

TEST(CellTextSplitterTest, ACellOutsideItsParentIsRefusedBeforeAnythingChanges) {
    OneCellTable page;
    Cell stray(Math::Rectangle(0, 100, 100, 0), {}, std::make_shared<EachSideParamsBorder>(), {});
    std::vector<TextBlock> blocks{BoxBlock(10, 40, 40, 50), BoxBlock(60, 40, 90, 50)};
    std::vector<TextBlock*> pointers = Pointers(blocks);
    CellTextSplitter splitter(&stray, page.table.get(), pointers, page.sink,
                              std::make_shared<TestAnalyser>());
    EXPECT_THROW(splitter.Decompose(0), std::out_of_range);
    EXPECT_EQ(pointers.size(), 2u);
    EXPECT_EQ(DescribeTree(*page.table), "T(c)");
    EXPECT_TRUE(page.sink.empty());
}

TEST(CellTextSplitterTest, GroupsMergeTouchingIntervalsAndKeepTheNewBlocksFirst) {
    std::vector<TextBlock> blocks{BoxBlock(0, 0, 10, 5), BoxBlock(30, 0, 40, 5),
                                  BoxBlock(10, 0, 30, 5), BoxBlock(50, 0, 60, 5)};
    const std::vector<TextBlock*> pointers = Pointers(blocks);
    const std::vector<TextGroup> groups = BuildTextGroups(pointers, 0);
    ASSERT_EQ(groups.size(), 2u);
    // The third touches both: it takes the first in, then the second.
    EXPECT_EQ(groups[0].start, 0);
    EXPECT_EQ(groups[0].end, 40);
    EXPECT_EQ(groups[0].blocks, (std::vector<TextBlock*>{pointers[2], pointers[0], pointers[1]}));
    EXPECT_EQ(groups[1].blocks, std::vector<TextBlock*>{pointers[3]});
    std::vector<TextGroup> spread = groups;
    SpreadGroups(spread, Math::Rectangle(-10, 5, 100, 0), 0);
    EXPECT_EQ(spread[0].start, -10);
    EXPECT_EQ(spread[0].end, 45);
    EXPECT_EQ(spread[1].start, 45);
    EXPECT_EQ(spread[1].end, 100);
}

// Whatever the layout, every block ends once in one cell or in the sink, and the cells tile
// the cell they came from.
TEST(CellTextSplitterTest, EveryBlockEndsUpOnceOnRandomLayouts) {
    std::mt19937 random(20261219);
    std::uniform_real_distribution<float> at(0.0f, 190.0f);
    std::uniform_real_distribution<float> size(1.0f, 30.0f);
    for (int round = 0; round < 200; ++round) {
        OneCellTable page(220.0f, 220.0f);
        std::vector<TextBlock> blocks;
        const int count = 1 + round % 25;
        for (int i = 0; i < count; ++i) {
            const float x = at(random);
            const float y = at(random);
            // The left x tells the blocks apart.
            blocks.push_back(BoxBlock(x + i * 1e-3f, y, x + size(random), y + size(random)));
        }
        page.Place(blocks, round % 2, round % 3 == 0 ? OneBlockACell() : nullptr);
        std::map<float, int> seen;
        float area = 0.0f;
        for (const Cell* cell : page.Cells()) {
            for (const TextBlock& block : cell->textBlocks)
                ++seen[block.GetOrigin().x];
            area += cell->rect.Width() * cell->rect.Height();
        }
        for (const TextBlock& block : page.sink)
            ++seen[block.GetOrigin().x];
        ASSERT_EQ(seen.size(), blocks.size()) << "round " << round;
        for (const auto& [left, times] : seen)
            ASSERT_EQ(times, 1) << "round " << round;
        EXPECT_NEAR(area, 220.0f * 220.0f, 1.0f) << "round " << round;
    }
}

TEST(CellTextSplitterTest, AStaircaseOfCutsOnASmallStack) {
    // Each cut takes one block off the rest, alternately along x and y: a tall narrow block at
    // the left of the rest, then a wide flat one at its bottom.
    const int count = 1500;
    const float far = 4.0f * count;
    OneCellTable page(far, far);
    std::vector<TextBlock> blocks;
    for (int i = 0; i < count; ++i) {
        const float at = 2.0f * i;
        if (i % 2 == 0)
            blocks.push_back(BoxBlock(at, at, at + 1.0f, far));
        else
            blocks.push_back(BoxBlock(at, at, far, at + 1.0f));
    }
    Testing::RunOnSmallStack(256 * 1024, [&] { page.Place(blocks, 0, OneBlockACell()); });
    const std::vector<Cell*> cells = page.Cells();
    ASSERT_EQ(cells.size(), static_cast<size_t>(count));
    EXPECT_EQ(Lefts(cells[0]->textBlocks), std::vector<float>{0});
    EXPECT_TRUE(page.sink.empty());
    // As deep as there are cuts.
    size_t depth = 0;
    for (const Item* item = page.table.get(); item->GetChildCount() > 0;
         item = item->GetChildren().back().get())
        ++depth;
    EXPECT_EQ(depth, static_cast<size_t>(count));
}

}  // namespace
}  // namespace Core
