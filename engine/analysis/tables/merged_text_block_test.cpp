#include "engine/analysis/tables/merged_text_block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/analysis/tables/test_text_pool.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/text_object.h"

namespace Core {
namespace {

using Testing::ContentPage;
using Testing::Narrow;

std::vector<CPhrase*> Runs(TextObject& text) {
    std::vector<CPhrase*> runs;
    for (const auto& run : text.GetRuns())
        runs.push_back(run.get());
    return runs;
}

std::string Order(const std::vector<CPhrase*>& runs) {
    std::string order;
    for (const CPhrase* run : runs)
        order += Narrow(run->GetText()) + "|";
    return order;
}

TEST(MergedTextBlock, RunsComeInLinesFromTheTopEachLeftToRight) {
    ContentPage page;
    // "b" sits 1 higher than "a", within 0.15 of the height: one line, left to right.
    page.Load(
        "BT /F1 10 Tf 1 0 0 1 200 101 Tm (b) Tj 1 0 0 1 100 100 Tm (a) Tj "
        "1 0 0 1 100 80 Tm (d) Tj 1 0 0 1 50 80 Tm (c) Tj 1 0 0 1 10 120 Tm (top) Tj ET");
    std::vector<CPhrase*> runs = Runs(page.Text());
    SortRunsInReadingOrder(runs);
    EXPECT_EQ(Order(runs), "top|a|b|c|d|");
    EXPECT_TRUE(RunReadingLess(*runs[1], *runs[2]));
    EXPECT_FALSE(RunReadingLess(*runs[2], *runs[1]));
    EXPECT_TRUE(RunReadingLess(*runs[0], *runs[1]));
}

// Runs each 0.1 lower than the one before: neighbours within the tolerance, the ends not. The
// comparison is no strict weak order here; the sort still gives a permutation, the same each
// time.
TEST(MergedTextBlock, AStaircaseOfRunsSortsToTheSamePermutation) {
    ContentPage page;
    std::string content = "BT /F1 10 Tf ";
    std::mt19937 random(3);
    for (int i = 0; i < 200; ++i) {
        content += "1 0 0 1 " + std::to_string(random() % 500) + " " +
                   std::to_string(700.0 - 0.1 * i) + " Tm (r" + std::to_string(i) + ") Tj ";
    }
    page.Load(content + "ET");
    const std::vector<CPhrase*> given = Runs(page.Text());
    std::vector<CPhrase*> first = given;
    SortRunsInReadingOrder(first);
    std::vector<CPhrase*> sortedGiven = given;
    std::vector<CPhrase*> sortedFirst = first;
    std::sort(sortedGiven.begin(), sortedGiven.end());
    std::sort(sortedFirst.begin(), sortedFirst.end());
    EXPECT_EQ(sortedFirst, sortedGiven);
    for (int round = 0; round < 3; ++round) {
        std::vector<CPhrase*> again = given;
        SortRunsInReadingOrder(again);
        EXPECT_EQ(again, first);
    }
    // Lines further apart than the tolerance keep their order: the top line's runs first.
    EXPECT_GE(first.front()->GetOrigin().y, 700.0f - 0.1f * 14);
}

TEST(MergedTextBlock, OneParagraphCutIntoWordsAtSpaceRuns) {
    ContentPage page;
    page.Load("BT /F1 10 Tf 2 Tc 3 Tw 100 100 Td ( ) Tj (ab) Tj (c) Tj ( ) Tj (de) Tj ( ) Tj ET");
    std::vector<CPhrase*> runs = Runs(page.Text());
    const TextBlock block = BuildMergedTextBlock(runs);
    ASSERT_EQ(block.GetParagraphCount(), 1u);
    const Paragraph& paragraph = block.GetParagraph(0);
    ASSERT_EQ(paragraph.GetWordCount(), 3u);
    // A space at the start is a word without parts; a space at the end ends the last word.
    EXPECT_EQ(paragraph.GetWord(0).GetPartCount(), 0u);
    EXPECT_EQ(paragraph.GetWord(1).GetPartCount(), 2u);
    EXPECT_EQ(Narrow(paragraph.GetWord(1).GetText()), "abc ");
    EXPECT_FALSE(paragraph.GetWord(2).GetSpace().HasOwnedPhrase());
    EXPECT_EQ(paragraph.GetWord(2).GetSpace().GetPhrase(), runs.back());
    for (const CPhrase* run : runs) {
        EXPECT_EQ(run->GetTextState().characterSpacing, 0.0f);
        EXPECT_EQ(run->GetTextState().wordSpacing, 0.0f);
    }
    EXPECT_EQ(paragraph.GetIndents(), ParagraphIndents());
    EXPECT_EQ(paragraph.GetLineSpacing(), LineSpacing());
    EXPECT_EQ(paragraph.GetLinesHeight(), 0.0f);
    EXPECT_GE(block.GetSize().width, paragraph.GetWord(1).GetWidth());
}

TEST(MergedTextBlock, TextWithoutAClosingSpaceGetsOneOfItsOwnUnderTheFirstRunsAngle) {
    ContentPage page;
    // Runs compare in their own unturned frames: the turned run at x = 300 stands at y = -300
    // there, above the flat one at -500.
    page.Load("BT /F1 10 Tf 1 0 0 1 100 -500 Tm (flat) Tj 0 1 -1 0 300 100 Tm (up) Tj ET");
    TextObject& text = page.Text();
    std::vector<CPhrase*> runs = Runs(text);
    const TextBlock block = BuildMergedTextBlock(runs);
    ASSERT_EQ(runs.front()->GetText(), u"up");
    EXPECT_EQ(block.GetAngle(), 90.0f);
    EXPECT_FALSE(block.IsMirrored());
    const Paragraph& paragraph = block.GetParagraph(0);
    ASSERT_EQ(paragraph.GetWordCount(), 1u);
    const WordSpace& space = paragraph.GetWord(0).GetSpace();
    ASSERT_TRUE(space.HasOwnedPhrase());
    EXPECT_EQ(space.GetAnchor(), runs.back());
    EXPECT_EQ(text.GetRuns().size(), 2u);
    EXPECT_EQ(space.GetPhrase()->GetText(), u" ");
}

TEST(MergedTextBlock, AnEmptyListIsRefused) {
    std::vector<CPhrase*> none;
    EXPECT_THROW(BuildMergedTextBlock(none), std::out_of_range);
}

}  // namespace
}  // namespace Core
