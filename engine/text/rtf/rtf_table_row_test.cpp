/*
 * Checks the table rows and the builder on hand-made rectangles, so that the levels, cell kinds
 * and bands can be worked out on paper. The runs come from a small loaded page and serve for their
 * text and fonts, while their real positions play no part. Later tests drive the builder, first
 * step by step and then through Build.
 */
#include "engine/text/rtf/rtf_table_row.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/runtime/core_exception.h"
#include "engine/page/elements/phrase.h"
#include "engine/text/rtf/rtf_builder.h"
#include "engine/text/rtf/rtf_table_builder.h"
#include "engine/text/rtf/test_rtf_page.h"
#include "platform/fonts/text_extent.h"

namespace Core {
namespace {

using Testing::RtfPage;

// Each item spans 0 to 10 across whatever its column, so the column comes from the argument and
// not from the geometry.
TablePhraseItem Item(CPhrase* run, float top, float bottom, int32_t column = 0) {
    TablePhraseItem item(run, Math::Rectangle(0, top, 10, bottom), bottom);
    item.column = column;
    return item;
}

std::vector<int32_t> Kinds(const std::vector<RTFTableCell>& cells) {
    std::vector<int32_t> kinds;
    for (const RTFTableCell& cell : cells)
        kinds.push_back(cell.GetKind());
    return kinds;
}

// The run pointers refer to objects held by page_, so they are good only as long as the fixture
// lives.
class RTFTableRowTest : public ::testing::Test {
protected:
    void SetUp() override { runs_ = page_.Load("BT /F1 10 Tf 0 0 Td (A) Tj (B) Tj (C) Tj ET"); }

    RtfPage page_;
    std::vector<CPhrase*> runs_;
};

// The top 95 is not below the bottom 90, so both runs share a cell whose united bottom is 85. In
// the second row 89 is below 90 and opens a new line.
TEST_F(RTFTableRowTest, LinesOfAColumnOpenWhereATopLiesBelowTheLinesBottom) {
    RTFTableRow row(1);
    row.AddItem(0, Item(runs_[0], 100, 90));
    row.AddItem(0, Item(runs_[1], 95, 85));
    row.SplitLines();
    ASSERT_EQ(row.GetColumnCells()[0].size(), 1u);
    EXPECT_EQ(row.GetColumnCells()[0][0].GetRect().bottom, 85.0f);
    RTFTableRow apart(1);
    apart.AddItem(0, Item(runs_[0], 100, 90));
    apart.AddItem(0, Item(runs_[1], 89, 80));
    apart.SplitLines();
    EXPECT_EQ(apart.GetColumnCells()[0].size(), 2u);
}

// 99.8 lies 0.2 below 100 and is dropped; 99.5 lies 0.5 below 100 and stays, since the dropped
// value is not the yardstick. The third column is empty and adds no level.
TEST_F(RTFTableRowTest, LevelsWithinAThirdOfAUnitBelowAKeptOneMerge) {
    RTFTableRow row(3);
    row.AddItem(0, Item(runs_[0], 100, 99.8f));
    row.AddItem(1, Item(runs_[1], 99.5f, 99.5f));
    row.SplitLines();
    const auto levels = row.CollectLevels();
    EXPECT_EQ(std::vector<float>(levels.begin(), levels.end()), (std::vector<float>{100, 99.5f}));
}

// The expected run texts are taken from the same builder, so the comparison pins down the table
// words around them and not the formatting of the runs.
TEST_F(RTFTableRowTest, ALineOverSeveralIntervalsIsAVerticalMerge) {
    RTFBuilder builder(nullptr, nullptr, nullptr, nullptr);
    builder.CollectFontsAndColors(runs_);
    const std::vector<std::string> bounds = {"\\cellx100", "\\cellx200"};
    {
        RTFTableRow row(2);
        row.AddItem(0, Item(runs_[0], 100, 80, 0));
        row.AddItem(1, Item(runs_[1], 100, 90.1f, 1));
        // The top 90 merges into the level 90.1, yet AlignCells still sees the line as starting
        // there, because the two differ by less than 0.3.
        row.AddItem(1, Item(runs_[2], 90, 80, 1));
        row.SplitLines();
        const auto levels = row.CollectLevels();
        EXPECT_EQ(std::vector<float>(levels.begin(), levels.end()),
                  (std::vector<float>{100, 90.1f, 80}));
        row.AlignCells();
        EXPECT_EQ(Kinds(row.GetColumnCells()[0]), (std::vector<int32_t>{2, 3}));
        EXPECT_EQ(Kinds(row.GetColumnCells()[1]), (std::vector<int32_t>{0, 0}));
        const std::string rtf = row.ToRTF(builder, bounds);
        const std::string a = builder.GetPhraseRTF(*runs_[0], false);
        const std::string b = builder.GetPhraseRTF(*runs_[1], false);
        const std::string c = builder.GetPhraseRTF(*runs_[2], false);
        EXPECT_EQ(rtf, "\\trowd\\trautofit1\\clvmgf\\cellx100\\cellx200{" + a + "\\cell}{" + b +
                           "\\cell}\\row\\trowd\\trautofit1\\clvmrg\\cellx100\\cellx200{\\cell}{" +
                           c + "\\cell}\\row");
    }
    {
        RTFTableRow row(2);
        row.AddItem(0, Item(runs_[0], 100, 80, 0));
        // The gap from 91 to 89 is too wide to merge and becomes an interval of its own: the first
        // column spans three intervals and the second gets a filler in the middle.
        row.AddItem(1, Item(runs_[1], 100, 91, 1));
        row.AddItem(1, Item(runs_[2], 89, 80, 1));
        row.SplitLines();
        row.AlignCells();
        EXPECT_EQ(Kinds(row.GetColumnCells()[0]), (std::vector<int32_t>{2, 3, 3}));
        EXPECT_EQ(Kinds(row.GetColumnCells()[1]), (std::vector<int32_t>{0, 1, 0}));
    }
}

// The levels are 100, 90 and 80. The second column needs its filler inserted before the text, the
// third gets it appended after the last line.
TEST_F(RTFTableRowTest, FillersAboveAndBelowAndAnEmptyFirstColumn) {
    RTFTableRow row(3);
    row.AddItem(0, Item(runs_[0], 100, 80, 0));
    row.AddItem(1, Item(runs_[1], 90, 80, 1));   // only in the lower interval
    row.AddItem(2, Item(runs_[2], 100, 90, 2));  // only in the upper interval
    row.SplitLines();
    row.AlignCells();
    EXPECT_EQ(Kinds(row.GetColumnCells()[0]), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(Kinds(row.GetColumnCells()[1]), (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(Kinds(row.GetColumnCells()[2]), (std::vector<int32_t>{0, 1}));
    // A first column without cells writes nothing; aligning pads it like any other column.
    RTFBuilder builder(nullptr, nullptr, nullptr, nullptr);
    RTFTableRow empty(2);
    empty.AddItem(1, Item(runs_[1], 100, 90, 1));
    empty.SplitLines();
    // Not aligned yet, so the first column has no cell and nothing is written, although the second
    // column holds text.
    EXPECT_EQ(empty.ToRTF(builder, {"\\cellx1", "\\cellx2"}), "");
    empty.AlignCells();
    EXPECT_EQ(Kinds(empty.GetColumnCells()[0]), (std::vector<int32_t>{1}));
    // Without items there are no levels, so even aligning adds no filler.
    RTFTableRow none(2);
    none.SplitLines();
    none.AlignCells();
    EXPECT_EQ(none.ToRTF(builder, {"\\cellx1", "\\cellx2"}), "");
}

TEST_F(RTFTableRowTest, WidthsOnTheScreenInTwips) {
    RtfPage page;
    const std::vector<CPhrase*> runs =
        page.Load("BT /F1 12.9 Tf 0 0 Td (Width) Tj /F1 12 Tf (Width) Tj /F1 13 Tf (Width) Tj ET");
    Platform::TextExtentMeasurer measurer;
    const float measured = RTFTableRow::GetPhrasesWidth({runs[0]}, measurer);
    // 12.9 points are measured as 12: 16 pixels at 96 per inch.
    EXPECT_EQ(measured, RTFTableRow::GetPhrasesWidth({runs[1]}, measurer));
    // 13 points give 17.33, rounded to 17 pixels, so the same word comes out wider than at 16.
    EXPECT_LT(measured, RTFTableRow::GetPhrasesWidth({runs[2]}, measurer));
    int64_t pixels = 0;
    // Measures the word directly at the expected 16 pixels, which checks the font name, the height
    // and the conversion to twips together.
    ASSERT_TRUE(measurer.MeasureText("Arial", 16, u"Width", pixels));
    EXPECT_FLOAT_EQ(measured, static_cast<float>(pixels) / 96.0f * 1440.0f);
    EXPECT_EQ(RTFTableRow::GetPhrasesWidth({}, measurer), 0.0f);
    // Widths simply add up, with no space between the runs.
    EXPECT_FLOAT_EQ(RTFTableRow::GetPhrasesWidth({runs[0], runs[1]}, measurer), 2 * measured);
}

TEST_F(RTFTableRowTest, BandsOfOverlappingRunsAndCumulativeBoundaries) {
    std::vector<TablePhraseGroup> groups(2);
    // 85 to 75 does not reach the first run's 90, but it does reach the band once 95 to 80 has
    // lowered its bottom to 80. 60 to 50 stays out and forms the second band.
    groups[0].items = {Item(runs_[0], 100, 90, 0), Item(runs_[1], 95, 80, 1),
                       Item(runs_[2], 85, 75, 0), Item(runs_[0], 60, 50, 0)};
    groups[1].items = {Item(runs_[1], 700, 690, 1)};
    RTFTableBuilder builder(groups, runs_[0], runs_[1], nullptr, nullptr, 2);
    builder.SortItems();
    builder.BuildRows();
    ASSERT_EQ(builder.GetRows().size(), 3u);
    // The first band took the run at 85 to 75 too; the second page's band comes last.
    EXPECT_EQ(builder.GetRows()[0].GetColumnCells()[0].size(),
              builder.GetRows()[0].GetColumnCells()[1].size());
    EXPECT_EQ(builder.GetRows()[2].GetColumnCells()[1].front().GetItems().front().rect.top, 700.0f);
    EXPECT_TRUE(groups[0].items.empty());
    EXPECT_TRUE(groups[1].items.empty());
    // 1000 grows to 1100; 2000 grows to 2200 and is added to it, giving 3300.
    EXPECT_EQ(RTFTableBuilder::CellBounds({1000, 2000}),
              (std::vector<std::string>{"\\cellx1100", "\\cellx3300"}));
}

TEST_F(RTFTableRowTest, TwoRunsSideBySideAreOneRowOfTwoCells) {
    std::vector<TablePhraseGroup> groups(1);
    groups[0].items = {Item(runs_[0], 100, 90, 0), Item(runs_[1], 100, 90, 1)};
    RTFTableBuilder builder(groups, runs_[0], runs_[1], runs_[0]->GetChars()[0].get(),
                            runs_[1]->GetChars()[0].get(), 2);
    const std::string rtf = builder.Build();
    EXPECT_EQ(builder.GetRows().size(), 1u);
    // Counts occurrences in the text. The backslash keeps the words apart: "\row" does not match
    // inside "\trowd", nor "\cell}" inside "\cellx".
    const auto count = [&](const std::string& word) {
        size_t found = 0;
        for (size_t at = rtf.find(word); at != std::string::npos; at = rtf.find(word, at + 1))
            ++found;
        return found;
    };
    EXPECT_EQ(count("\\trowd"), 1u);
    EXPECT_EQ(count("\\row"), 1u);
    EXPECT_EQ(count("\\cell}"), 2u);
    EXPECT_EQ(builder.GetCellBounds().size(), 2u);
    // A group without items yields no row, so only the opening, the two empty tables and the
    // closing remain.
    std::vector<TablePhraseGroup> none(1);
    RTFTableBuilder nothing(none, nullptr, nullptr, nullptr, nullptr, 1);
    EXPECT_EQ(nothing.Build(), "{\\rtf1\\par\\intbl{\\fonttbl}{\\colortbl;}}");
}

}  // namespace
}  // namespace Core
