#include "engine/text/rtf/text_table_exporter.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/page/elements/phrase.h"
#include "engine/page/elements/phrase_glyph.h"
#include "engine/text/rtf/test_rtf_page.h"

namespace Core {
namespace {

using Testing::RtfPage;

// An item of the run at a given horizontal extent and baseline (a box 10 high above it).
TablePhraseItem Item(CPhrase* run, float left, float right, float baseline) {
    return TablePhraseItem(run, Math::Rectangle(left, baseline + 8, right, baseline - 2), baseline);
}

int32_t Columns(std::vector<TablePhraseGroup>& groups) {
    ColumnRanges ranges;
    for (const TablePhraseGroup& group : groups) {
        for (const TablePhraseItem& item : group.items)
            ranges.AddRange(item.rect);
    }
    ranges.SortByLeft();
    return ranges.AssignColumns(groups);
}

TEST(TextTableExport, ColumnsByTheGapsBetweenRanges) {
    RtfPage page;
    const std::vector<CPhrase*> runs = page.Load("BT /F1 10 Tf 0 0 Td (a) Tj (b) Tj (c) Tj ET");
    struct Case {
        const char* name;
        float secondLeft;
        int32_t columns;
    };
    const Case cases[] = {
        {"0.2 apart", 50.2f, 1},
        {"0.5 apart", 50.5f, 2},
        {"nominally 0.3 apart", 50.3f, 1},  // 50.3f - 50 is below 0.3f
        {"touching", 50.0f, 1},
        {"overlapping", 40.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TablePhraseGroup> groups(1);
        groups[0].items = {Item(runs[0], 10, 50, 100), Item(runs[1], c.secondLeft, 90, 100)};
        EXPECT_EQ(Columns(groups), c.columns);
        EXPECT_EQ(groups[0].items[0].column, 0);
        EXPECT_EQ(groups[0].items[1].column, c.columns - 1);
    }
    // A run bridging two ranges merges all three.
    ColumnRanges ranges;
    ranges.AddRange(Math::Rectangle(10, 1, 20, 0));
    ranges.AddRange(Math::Rectangle(30, 1, 40, 0));
    ranges.AddRange(Math::Rectangle(60, 1, 70, 0));
    ranges.AddRange(Math::Rectangle(15, 1, 35, 0));
    ranges.SortByLeft();
    ASSERT_EQ(ranges.Ranges().size(), 2u);
    EXPECT_EQ(ranges.Ranges()[0], std::make_pair(10.0f, 40.0f));
    std::vector<TablePhraseGroup> none(1);
    EXPECT_EQ(ColumnRanges().AssignColumns(none), 1);
}

TEST(TextTableExport, PlainTextOfLinesAndColumns) {
    RtfPage page;
    const std::vector<CPhrase*> runs =
        page.Load("BT /F1 10 Tf 0 0 Td (one) Tj (two) Tj (three) Tj (four) Tj (five) Tj ET");
    std::vector<TablePhraseGroup> groups(2);
    // Page one: a line of two columns, "two" a little lower than "one" but within a tenth of
    // the box height; then a line below. Page two: one item in the second column.
    groups[0].items = {Item(runs[2], 10, 40, 80), Item(runs[1], 60, 90, 99.5f),
                       Item(runs[0], 10, 40, 100)};
    groups[1].items = {Item(runs[3], 60, 90, 500)};
    const int32_t columns = Columns(groups);
    ASSERT_EQ(columns, 2);
    const std::u16string text =
        TextTableExporter::BuildPlainText(groups, runs[0], runs[0]->GetChars().front().get(),
                                          runs[3]->GetChars().back().get(), columns);
    EXPECT_EQ(text, u"one\ttwo\t\nthree\t\t\n\tfour\t\n");
}

TEST(TextTableExport, OneRunAndTheTrimmedEnds) {
    RtfPage page;
    const std::vector<CPhrase*> runs = page.Load("BT /F1 10 Tf 0 0 Td (abc) Tj (xyz) Tj ET");
    runs[1]->GetChars()[0]->unicode = 0;  // a code without a Unicode value
    std::vector<TablePhraseGroup> groups(1);
    groups[0].items = {Item(runs[0], 10, 40, 100)};
    EXPECT_EQ(TextTableExporter::BuildPlainText(groups, runs[0], runs[0]->GetChars()[1].get(),
                                                nullptr, 1),
              u"bc\t\n");
    groups[0].items = {Item(runs[0], 10, 40, 100), Item(runs[1], 41, 80, 100)};
    EXPECT_EQ(TextTableExporter::BuildPlainText(groups, runs[0], runs[0]->GetChars()[0].get(),
                                                runs[1]->GetChars()[1].get(), 1),
              u"abc y\t\n");
}

TEST(TextTableExport, ExportWritesTextAndTableAndRefusesAnEmptyEnd) {
    RtfPage page;
    const std::vector<CPhrase*> runs =
        page.Load("BT /F1 10 Tf 1 0 0 1 10 100 Tm (left) Tj 1 0 0 1 200 100 Tm (right) Tj ET");
    std::vector<TablePhraseGroup> groups(1);
    groups[0].Reset(0, 0);
    for (CPhrase* run : runs)
        groups[0].items.emplace_back(run, 0);
    TextTableExporter exporter(groups, runs[0]->GetChars().front().get(),
                               runs[1]->GetChars().back().get());
    std::u16string text;
    std::string rtf;
    exporter.Export(text, rtf);
    EXPECT_EQ(text, u"left\tright\t\n");
    EXPECT_EQ(rtf.rfind("{\\rtf1\\par\\intbl{\\fonttbl{\\f0 Arial;}}", 0), 0u) << rtf;
    EXPECT_NE(rtf.find("\\row}"), std::string::npos);
    EXPECT_TRUE(groups[0].items.empty());  // used up by the table

    std::vector<TablePhraseGroup> empty(2);
    empty[1].items.emplace_back(runs[0], 0);
    EXPECT_THROW(TextTableExporter(empty, nullptr, nullptr), std::invalid_argument);
    std::vector<TablePhraseGroup> none;
    EXPECT_THROW(TextTableExporter(none, nullptr, nullptr), std::invalid_argument);
}

TEST(TextTableExport, ItemsOfATurnedPageAreUpright) {
    RtfPage page;
    // Text written up the page of a page turned a quarter reads across when shown.
    const std::vector<CPhrase*> runs =
        page.Load("BT /F1 10 Tf 0 1 -1 0 100 50 Tm (up) Tj 0 1 -1 0 100 80 Tm (more) Tj ET");
    const TablePhraseItem first(runs[0], 90);
    const TablePhraseItem second(runs[1], 90);
    EXPECT_LT(first.rect.left, second.rect.left);
    EXPECT_NEAR(first.baseline, second.baseline, 1e-3);
    EXPECT_GT(first.rect.top, first.rect.bottom);
}

}  // namespace
}  // namespace Core
