// The rules of the small controls without their windows: the separators a page range field
// takes, the rich text the tip window reads (also as the copy of text writes it), and where the
// tip goes in the work area.
#include <gtest/gtest.h>
#include <wx/gdicmn.h>

#include <string>

#include "app/dialogs/edit_fields/page_range_edit.h"
#include "app/dialogs/edit_fields/rich_text_reader.h"
#include "app/dialogs/edit_fields/rtf_tip_window.h"
#include "engine/text/rtf/rtf_builder.h"

namespace {

TEST(EditFieldsTest, ASeparatorDependsOnTheCharactersAroundTheSelection) {
    struct Case {
        const char* text;
        long start;
        long end;
        wxChar character;
        bool accepted;
    };
    const Case cases[] = {
        {"1-3", 3, 3, ',', true},   {"1-3", 3, 3, '-', false},  // the item has its "-"
        {"1-3,5", 5, 5, '-', true},                             // a new item
        {"12", 1, 1, '-', true},                                // between the digits
        {"1,2", 1, 1, '-', false},                              // right before a ","
        {"1-", 2, 2, ',', false},   {"", 0, 0, ',', false},    {"5", 0, 0, '-', false},
        {"5", 1, 1, '7', true},     {"5", 1, 1, 'x', false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PageRangeEdit::Accepts(c.character, c.text, c.start, c.end), c.accepted)
            << c.text << " at " << c.start << " " << static_cast<char>(c.character);
}

TEST(RichTextReaderTest, RunsLinesAndEscapes) {
    const RichText::Document document = RichText::Read(
        "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Helvetica;}{\\f1 Times-Roman;}}"
        "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
        "{\\*\\generator hidden;}"
        "Plain {\\b bold} {\\i\\cf1 red italic}\\par"
        "{\\f1\\fs40\\ul under\\ulnone\\tab caf\\'e9 \\u8364?}\\line\\cf2 blue}");
    ASSERT_EQ(document.lines.size(), 3u);
    const RichText::Line& first = document.lines[0];
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[0].text, u"Plain ");
    EXPECT_EQ(first[2].text, u" ");
    EXPECT_EQ(first[1].text, u"bold");
    EXPECT_TRUE(first[1].bold);
    EXPECT_FALSE(first[0].bold);
    EXPECT_EQ(first[3].text, u"red italic");
    EXPECT_TRUE(first[3].italic);
    EXPECT_TRUE(first[3].hasColour);
    EXPECT_EQ(first[3].colour, 0xFF0000u);
    const RichText::Line& second = document.lines[1];
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].text, u"under");
    EXPECT_TRUE(second[0].underline);
    EXPECT_EQ(second[0].face, "Times-Roman");
    EXPECT_EQ(second[0].halfPoints, 40);
    EXPECT_EQ(second[1].text, u"\tcaf\u00e9 \u20ac");
    EXPECT_FALSE(second[1].underline);
    ASSERT_EQ(document.lines[2].size(), 1u);
    EXPECT_EQ(document.lines[2][0].text, u"blue");
    EXPECT_EQ(document.lines[2][0].colour, 0x0000FFu);
    EXPECT_EQ(document.characters, 6u + 4 + 1 + 10 + 5 + 7 + 4);
    // Text that does not start as RTF has nothing to show as rich text.
    EXPECT_EQ(RichText::Read("plain words").characters, 0u);
    EXPECT_EQ(RichText::Read(" {\\rtf1 x}").characters, 0u);
    EXPECT_EQ(RichText::Read("{\\rtf1 }").characters, 0u);
}

TEST(RichTextReaderTest, ReadsWhatTheCopyOfTextWrites) {
    // The copy writes a run's font name as the file has it, its size in half points, its colour
    // from the table and every character as a Unicode escape with its fallback.
    Core::RTFBuilder builder(nullptr, nullptr, nullptr, nullptr);
    builder.AddFont("Helvetica-Bold");
    builder.AddColor(0xFFFF0000u);
    const std::string rtf = "{\\rtf" + builder.GetFontTable() + builder.GetColorTable() +
                            "{\\f0\\fs48\\cf1 " + Core::RTFBuilder::EncodeUnicode(u"Bold{1}") +
                            "}}";
    const RichText::Document document = RichText::Read(rtf);
    ASSERT_EQ(document.lines.size(), 1u);
    ASSERT_EQ(document.lines[0].size(), 1u);
    const RichText::Run& run = document.lines[0][0];
    EXPECT_EQ(run.text, u"Bold{1}");
    EXPECT_EQ(run.face, "Helvetica-Bold");
    EXPECT_EQ(run.halfPoints, 48);
    EXPECT_EQ(run.colour, 0xFF0000u);
}

TEST(TipPlacementTest, KeptInsideTheWorkArea) {
    const wxRect area(0, 0, 1000, 700);
    struct Case {
        wxPoint point;
        wxPoint placed;
    };
    const wxSize size(100, 40);
    const Case cases[] = {
        {{10, 10}, {10, 10}},      // fits
        {{-30, 10}, {0, 10}},      // moved right
        {{950, 10}, {900, 10}},    // moved left
        {{10, 690}, {10, 660}},    // moved up
        {{990, 695}, {900, 660}},  // the corner: up and left
        {{10, -20}, {10, -20}},    // above is left as it is
    };
    for (const Case& c : cases)
        EXPECT_EQ(RtfTipWindow::PlaceInWorkArea(c.point, size, area), c.placed)
            << c.point.x << "," << c.point.y;
}

}  // namespace
