/*
 * Checks the analyser's fixed answers and, through a table of rotations and angles, which blocks
 * TakeOutBlocks moves from a cell to the page and in what order both lists end up.
 */
#include "convert/word_cell_text_param_analyser.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/analysis/tables/test_text_blocks.h"

namespace Converter {
namespace {

using Core::Testing::BoxBlock;

TEST(WordCellTextParamAnalyserTest, AnswersOfTheWordFormat) {
    WordConverter::CellTextParamAnalyser analyser;
    EXPECT_TRUE(analyser.KeepsCellText());
    EXPECT_TRUE(analyser.HasColumnLimit());
    EXPECT_EQ(analyser.GetColumnLimit(), 63);
    // One block at 45 degrees beside an upright one: mixed angles are accepted too.
    std::vector<Core::TextBlock> turned{BoxBlock(0, 0, 10, 10, 45), BoxBlock(0, 0, 10, 10)};
    std::vector<Core::TextBlock*> pointers{&turned[0], &turned[1]};
    EXPECT_TRUE(analyser.AcceptsAngles(pointers));
}

TEST(WordCellTextParamAnalyserTest, BlocksTurnedAgainstThePageOrMirroredLeaveTheCell) {
    struct Case {
        int32_t rotation;
        float angle;
        bool mirrored;
        bool stays;
    };
    // The edges are 1e-5, which leaves because the comparison has no tolerance; -90 on a page at
    // 270, which leaves although it points the same way; and mirrored blocks, which leave even at
    // the page's angle.
    const Case cases[] = {
        {0, 0.0f, false, true},     {0, 90.0f, false, false},    {0, 0.0f, true, false},
        {0, 1e-5f, false, false},   {90, 90.0f, false, true},    {90, 0.0f, false, false},
        {270, 270.0f, false, true}, {270, -90.0f, false, false}, {180, 180.0f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rotation << " " << c.angle << " " << c.mirrored);
        WordConverter::CellTextParamAnalyser analyser;
        analyser.SetPageRotation(c.rotation);
        // The block under test between two that stay, and one already on the page.
        const float page = static_cast<float>(c.rotation);
        // The x origins 1, 2, 3 and 9 serve as names that show where each block went.
        std::vector<Core::TextBlock> cell{BoxBlock(1, 0, 2, 1, page),
                                          BoxBlock(2, 0, 3, 1, c.angle, c.mirrored),
                                          BoxBlock(3, 0, 4, 1, page)};
        std::vector<Core::TextBlock> free{BoxBlock(9, 0, 10, 1)};
        analyser.TakeOutBlocks(cell, free);
        // ASSERT, not EXPECT, so that a wrong size ends the test before back() is used.
        ASSERT_EQ(cell.size(), c.stays ? 3u : 2u);
        EXPECT_EQ(cell.back().GetOrigin().x, 3.0f);
        ASSERT_EQ(free.size(), c.stays ? 1u : 2u);
        // A block that leaves is appended after the one already there.
        EXPECT_EQ(free.back().GetOrigin().x, c.stays ? 9.0f : 2.0f);
    }
}

}  // namespace
}  // namespace Converter
