// The Excel and HTML answers to table recognition, against the Word format's.
#include <gtest/gtest.h>

#include <vector>

#include "convert/excel_cell_text_param_analyser.h"
#include "convert/html_cell_text_param_analyser.h"
#include "engine/analysis/tables/test_text_blocks.h"

namespace Converter {
namespace {

using Core::Testing::BoxBlock;
using Core::Testing::Pointers;

struct Block {
    float angle;
    bool mirrored = false;
};

// The cell's blocks at x = 1, 2, 3...; the free list starts with one block at x = 100.
std::vector<Core::TextBlock> Cell(const std::vector<Block>& blocks) {
    std::vector<Core::TextBlock> cell;
    float x = 1;
    for (const Block& block : blocks) {
        cell.push_back(BoxBlock(x, 0, x + 1, 1, block.angle, block.mirrored));
        ++x;
    }
    return cell;
}

std::vector<float> Lefts(const std::vector<Core::TextBlock>& blocks) {
    std::vector<float> lefts;
    for (const Core::TextBlock& block : blocks)
        lefts.push_back(block.GetOrigin().x);
    return lefts;
}

TEST(ExcelCellTextParamAnalyserTest, BlocksTurnedBeyondAQuarterOrMirroredLeaveTheCellInOrder) {
    struct Case {
        const char* name;
        int32_t rotation;
        std::vector<Block> cell;
        std::vector<float> stay;
        std::vector<float> leave;
    };
    const Case cases[] = {
        {"page 0", 0, {{-90}, {0}, {45}, {90}, {90.5f}, {-91}, {0, true}}, {1, 2, 3, 4}, {5, 6, 7}},
        {"page 90", 90, {{0}, {270}, {90}, {180}}, {1, 3, 4}, {2}},
        {"all three leave", 0, {{180}, {0, true}, {-135}}, {}, {1, 2, 3}},
        {"never told the rotation", -1, {{90}, {91}}, {1}, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExcelConverter::CellTextParamAnalyser analyser;
        if (c.rotation >= 0)
            analyser.SetPageRotation(c.rotation);
        std::vector<Core::TextBlock> cell = Cell(c.cell);
        std::vector<Core::TextBlock> free{BoxBlock(100, 0, 101, 1)};
        analyser.TakeOutBlocks(cell, free);
        EXPECT_EQ(Lefts(cell), c.stay);
        std::vector<float> leave{100};
        leave.insert(leave.end(), c.leave.begin(), c.leave.end());
        EXPECT_EQ(Lefts(free), leave);
    }
}

TEST(ExcelCellTextParamAnalyserTest, OnlyBlocksAtThePagesOwnAngleShareACell) {
    struct Case {
        const char* name;
        int32_t rotation;
        std::vector<Block> blocks;
        bool accepted;
    };
    const Case cases[] = {
        {"none", 0, {}, true},
        {"one turned block", 0, {{30}}, true},
        {"two upright", 0, {{0}, {0}}, true},
        {"upright and a little turned", 0, {{0}, {5}}, false},
        {"both turned alike", 0, {{30}, {30}}, false},
        {"upright on a turned page", 90, {{90}, {90}}, true},
        {"unturned on a turned page", 90, {{0}, {0}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExcelConverter::CellTextParamAnalyser analyser;
        analyser.SetPageRotation(c.rotation);
        std::vector<Core::TextBlock> blocks = Cell(c.blocks);
        EXPECT_EQ(analyser.AcceptsAngles(Pointers(blocks)), c.accepted);
    }
}

TEST(ExcelCellTextParamAnalyserTest, TheRestIsTheBasesAnswer) {
    ExcelConverter::CellTextParamAnalyser analyser;
    EXPECT_TRUE(analyser.KeepsCellText());
    EXPECT_FALSE(analyser.HasColumnLimit());
    EXPECT_EQ(analyser.GetColumnLimit(), -1);
    // Upright blocks that share height are not kept together; stacked ones are.
    std::vector<Core::TextBlock> side{BoxBlock(0, 0, 10, 10), BoxBlock(20, 5, 30, 15)};
    std::vector<Core::TextBlock> stacked{BoxBlock(0, 0, 10, 10), BoxBlock(0, 20, 10, 30)};
    EXPECT_FALSE(analyser.AcceptsBlocks(Pointers(side)));
    EXPECT_TRUE(analyser.AcceptsBlocks(Pointers(stacked)));
}

TEST(HtmlCellTextParamAnalyserTest, CellsKeepNoTextAndAcceptAnything) {
    HtmlConverter::CellTextParamAnalyser analyser;
    EXPECT_FALSE(analyser.KeepsCellText());
    EXPECT_FALSE(analyser.HasColumnLimit());
    EXPECT_EQ(analyser.GetColumnLimit(), -1);
    std::vector<Core::TextBlock> cell = Cell({{180}, {0, true}});
    std::vector<Core::TextBlock> free{BoxBlock(100, 0, 101, 1)};
    analyser.TakeOutBlocks(cell, free);
    EXPECT_EQ(cell.size(), 2u);
    EXPECT_EQ(free.size(), 1u);
    std::vector<Core::TextBlock> side{BoxBlock(0, 0, 10, 10, 30), BoxBlock(5, 5, 30, 15)};
    EXPECT_TRUE(analyser.AcceptsBlocks(Pointers(side)));
}

}  // namespace
}  // namespace Converter
