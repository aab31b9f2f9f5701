/*
 * Checks the base analyser through a TestAnalyser, whose replaceable angle answer and question
 * counters show which checks ran and in what order. Blocks are made from plain boxes and handed
 * over as pointers, so the vectors that hold them must outlive the call. The cases fix the
 * defaults, the rule for stacking and the order of the two questions behind AcceptsBlocks.
 */
#include "engine/analysis/tables/base_cell_text_param_analyser.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/analysis/tables/test_text_blocks.h"

namespace Core {
namespace {

using Testing::BoxBlock;
using Testing::Pointers;
using Testing::TestAnalyser;

TEST(BaseCellTextParamAnalyserTest, AFreshAnalyserAnswersTheDefaults) {
    TestAnalyser analyser;
    EXPECT_EQ(analyser.GetPageRotation(), 0);
    EXPECT_TRUE(analyser.KeepsCellText());
    EXPECT_FALSE(analyser.HasColumnLimit());
    EXPECT_EQ(analyser.GetColumnLimit(), -1);
    analyser.SetPageRotation(270);
    EXPECT_EQ(analyser.GetPageRotation(), 270);
}

TEST(BaseCellTextParamAnalyserTest, BlocksStackWhenNoTwoShareAnyHeight) {
    struct Case {
        const char* name;
        std::vector<TextBlock> blocks;
        bool stacks;
    };
    // Heights are closed ranges: 10..20 over 0..10 share the height 10 and do not stack, while
    // 20..30 over 0..10 do. Blocks that are not neighbours in the list count too: 40..50 and
    // 20..45 overlap although 0..10 stands between them.
    const Case cases[] = {
        {"none", {}, true},
        {"one", {BoxBlock(0, 0, 50, 10)}, true},
        {"side by side on one line", {BoxBlock(0, 0, 50, 10), BoxBlock(60, 2, 90, 8)}, false},
        {"one above the other with a gap", {BoxBlock(0, 20, 50, 30), BoxBlock(0, 0, 50, 10)}, true},
        {"the lower one's top at the upper one's bottom",
         {BoxBlock(0, 10, 50, 20), BoxBlock(0, 0, 50, 10)},
         false},
        {"the third reaches the first",
         {BoxBlock(0, 40, 50, 50), BoxBlock(0, 0, 50, 10), BoxBlock(0, 20, 50, 45)},
         false},
        {"a tall one across two apart",
         {BoxBlock(0, 0, 10, 10), BoxBlock(0, 30, 10, 40), BoxBlock(20, -5, 30, 100)},
         false},
        // Unturned they stack (0..10 and 30..40); turned a quarter they both span 0..100.
        {"turned a quarter", {BoxBlock(0, 0, 100, 10, 90), BoxBlock(0, 30, 100, 40, 90)}, false},
        {"turned a quarter, apart",
         {BoxBlock(0, 0, 100, 10, 90), BoxBlock(0, 300, 100, 310)},
         true},
    };
    // Copied because the analyser takes plain TextBlock pointers, which the const table could not
    // give.
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        TestAnalyser analyser;
        EXPECT_EQ(analyser.BlocksStackVertically(Pointers(c.blocks)), c.stacks);
    }
}

TEST(BaseCellTextParamAnalyserTest, AcceptsBlocksAsksTheStackingOnlyAfterTheAngles) {
    std::vector<TextBlock> blocks{BoxBlock(0, 20, 50, 30), BoxBlock(0, 0, 50, 10)};
    TestAnalyser refusing;
    // A refusal by the angles ends the check, so the stacking counter must stay at 0.
    refusing.angles = [](const std::vector<TextBlock*>&) { return false; };
    EXPECT_FALSE(refusing.AcceptsBlocks(Pointers(blocks)));
    EXPECT_EQ(refusing.angleQuestions, 1);
    EXPECT_EQ(refusing.stackQuestions, 0);
    TestAnalyser accepting;
    EXPECT_TRUE(accepting.AcceptsBlocks(Pointers(blocks)));
    EXPECT_EQ(accepting.stackQuestions, 1);
    // Both blocks span the heights 0..10, so the stacking refuses them.
    std::vector<TextBlock> beside{BoxBlock(0, 0, 50, 10), BoxBlock(60, 0, 90, 10)};
    EXPECT_FALSE(accepting.AcceptsBlocks(Pointers(beside)));
}

}  // namespace
}  // namespace Core
