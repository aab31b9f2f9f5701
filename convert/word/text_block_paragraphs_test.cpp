/*
 * Checks how text objects become Word paragraphs by comparing the markup and the returned values
 * with numbers worked out by hand. The cases build a TextObject in memory, hand its paragraphs or
 * the cell that holds it to the writing functions, and mostly search the UTF-8 form of what was
 * written. Lengths go in as centimetres and come out in twips, at 28.35 points to the centimetre
 * and 20 twips to the point. A text object is filled in order: AddParagraph opens a paragraph,
 * then its runs and lines follow, and the calls that set its top and height apply to the one just
 * added.
 */
#include "convert/word/text_block_paragraphs.h"

#include <gtest/gtest.h>

#include <string>

#include "convert/font_mapper.h"
#include "convert/word/word_test_support.h"

namespace Converter::WordConverter {
namespace {

using Preprocessing::TextObjectParams;
using Preprocessing::TextRun;
using Testing::Utf8;

TextRun SansRun(const char16_t* text, float size = 10.0f) {
    return TextRun(text, u"Liberation Sans", size, 0xFF000000u, false, false);
}

// Moves on by one character after a hit rather than by the length of the part, so overlapping
// matches would count too; the tags counted here cannot overlap themselves.
size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The two flags are set as opposites, so one argument picks the kind of output for a whole case.
WriteContext Context(bool useWord) {
    WriteContext context;
    context.useWord = useWord;
    context.packageOutput = !useWord;
    return context;
}

TEST(TextBlockParagraphs, LinesShareTheParagraphsHeightExactly) {
    TextObject text(TextObjectParams{Math::Rectangle(0, 0, 5, 2), 0.0f, false});
    // The last argument is the alignment; the 2 is what the expected w:jc center comes from.
    text.AddParagraph(0, 0, 0, 0, 0, 0, 2);
    // Lines without runs are enough here, as the layout divides the height by the number of lines:
    // 1.5 / 3 = 0.5 cm.
    for (int i = 0; i < 3; ++i)
        text.AddLine(0, 4, {});
    WideStringStream out;
    // With false as the second argument the values come out with five decimals and the attribute
    // is spelt w:line-rule; writers made with true give whole twips and w:lineRule.
    ParagraphProperty writer(&out, false);
    writer.Reset(false);
    SetParagraphLayout(writer, text.GetParagraphs()[0], 1.5f);
    // 0.5 cm × 28.35 = 14.175 pt, 283.5 twips.
    EXPECT_EQ(Utf8(writer.GetParagraphProperties()),
              "<w:spacing w:before=\"0.00000\" w:after=\"0.00000\" w:line=\"283.50000\" "
              "w:line-rule=\"exact\"/>\n<w:jc w:val=\"center\"/>\n<w:textAlignment "
              "w:val=\"auto\"/>\n");
}

TEST(TextBlockParagraphs, GapsBecomeSpacingAfterAndOverlapsShortenTheLines) {
    TextObject text(TextObjectParams{Math::Rectangle(0, 0, 5, 5), 0.0f, false});
    // Each paragraph is 1 cm high, so they end at 2.0, 3.3 and 3.8: 0.3 cm is free before the
    // second, and the third starts 0.5 cm inside the second.
    const float tops[] = {1.0f, 2.3f, 2.8f};
    for (float top : tops) {
        text.AddParagraph(0, 0, 0, 0, 0, 0, 0);
        text.AddRun(SansRun(u"x"), true, 0);
        text.AddLine(0, 1, {});
        text.SetParagraphTop(top);
        text.SetParagraphHeight(1.0f);
    }
    const auto& paragraphs = text.GetParagraphs();
    EXPECT_NEAR(ParagraphGapAfter(paragraphs, 0), 0.3f, 1e-5f);
    EXPECT_NEAR(ParagraphGapAfter(paragraphs, 1), -0.5f, 1e-5f);
    // Nothing follows the last paragraph, so its gap is exactly 0 and needs no tolerance.
    EXPECT_EQ(ParagraphGapAfter(paragraphs, 2), 0.0f);
    WideStringStream out;
    WriteTextBoxParagraphs(Context(false), out, paragraphs, TextFrameExtent{0, 5, false});
    const std::string written = Utf8(out.Text());
    // 0.3 cm is 170 twips after the first; the second has no gap but 0.5 cm of line, 14.175 pt.
    EXPECT_NE(written.find("<w:spacing w:before=\"0\" w:after=\"170\" w:line=\"567\" "
                           "w:lineRule=\"exact\"/>"),
              std::string::npos)
        << written;
    EXPECT_NE(written.find("<w:spacing w:before=\"0\" w:after=\"0\" w:line=\"284\" "
                           "w:lineRule=\"exact\"/>"),
              std::string::npos)
        << written;
    // WriteTextBoxParagraphs ends every paragraph itself, so no InsertParagraphBreak is called
    // here, unlike after WriteParagraphLines.
    EXPECT_EQ(Count(written, "</w:p>"), 3u);
}

TEST(TextBlockParagraphs, ARunsTabPositionBecomesAStopAndTheTabsReachIt) {
    TextObject text(TextObjectParams{Math::Rectangle(0, 0, 8, 1), 0.0f, false});
    text.AddParagraph(0, 0, 0, 0, 0, 0, 0);
    // The last argument is where the tab after the run leads, counted from the line's start at 1.0
    // cm; 0 stands for no tab.
    text.AddRun(SansRun(u"a"), false, 2.5f);
    text.AddRun(SansRun(u"b", 12.0f), true, 0.0f);
    text.AddRun(SansRun(u""), false, 0.0f);
    text.AddLine(1.0f, 0.8f, {});
    WideStringStream out;
    ParagraphProperty writer(&out, true);
    writer.Reset(false);
    const auto& paragraph = text.GetParagraphs()[0];
    // Tab stops belong to w:pPr, which stands before the runs, so they are handed over before the
    // lines are written.
    AddParagraphTabStops(writer, paragraph, TextFrameExtent{0, 8, false});
    // The line's start at 1.0 cm and the run's tab at 1.0 + 2.5 cm.
    EXPECT_EQ(writer.GetTabStops(), (std::set<float>{1.0f, 3.5f}));
    WriteParagraphLines(Context(false), writer, paragraph, TextFrameExtent{0, 8, false}, false);
    writer.InsertParagraphBreak();
    const std::string written = Utf8(out.Text());
    // A tab is a run of its own, expected twice: before the first text to reach the line's start,
    // and between the two texts to reach 3.5 cm.
    const std::string tab = "<w:r>\n<w:tab/>\n<w:t></w:t>\n</w:r>\n";
    EXPECT_NE(written.find("</w:pPr>\n" + tab + "<w:r>\n<w:rPr>\n<w:rFonts"), std::string::npos)
        << written;
    EXPECT_NE(written.find("<w:t>a</w:t>\n</w:r>\n" + tab + "<w:r>"), std::string::npos) << written;
    EXPECT_NE(written.find("<w:tab  w:val=\"left\" w:pos=\"567\"/>\n<w:tab  w:val=\"left\" "
                           "w:pos=\"1984\"/>"),
              std::string::npos)
        << written;
    // The first run fits the line's 0.8 cm (454 twips); the second has no width left.
    EXPECT_NE(written.find("<w:fitText w:val=\"454\"/>"), std::string::npos) << written;
    EXPECT_EQ(Count(written, "<w:fitText"), 1u) << written;
    // w:sz counts half points, so the 12 pt run gives 24.
    EXPECT_NE(written.find("<w:sz w:val=\"24\"/>"), std::string::npos) << written;
    // The empty run writes nothing: two text runs and two tab runs.
    EXPECT_EQ(Count(written, "<w:r>"), 4u) << written;
}

TEST(TextBlockParagraphs, InnerLinesBreakInPackagesAndCellsOnly) {
    TextObject text(TextObjectParams{Math::Rectangle(0, 0, 8, 1), 0.0f, false});
    text.AddParagraph(0, 0, 0, 0, 0, 0, 0);
    text.AddRun(SansRun(u"one"), true, 0);
    text.AddLine(0, 1, {});
    text.AddRun(SansRun(u"two"), true, 0);
    text.AddLine(0, 1, {});
    // Two lines have one inner end, so one break is the most to expect: the last line is closed by
    // the paragraph itself. With useWord the break is left out unless alwaysBreak asks for it.
    const struct {
        bool useWord;
        bool alwaysBreak;
        size_t breaks;
    } cases[] = {{true, false, 0}, {false, false, 1}, {true, true, 1}};
    for (const auto& c : cases) {
        WideStringStream out;
        ParagraphProperty writer(&out, !c.useWord);
        writer.Reset(false);
        WriteParagraphLines(Context(c.useWord), writer, text.GetParagraphs()[0],
                            TextFrameExtent{0, 8, false}, c.alwaysBreak);
        writer.InsertParagraphBreak();
        EXPECT_EQ(Count(Utf8(out.Text()), "<w:br />"), c.breaks) << c.useWord << c.alwaysBreak;
    }
}

TEST(TextBlockParagraphs, AnObjectsSpaceBeforeAndAfter) {
    auto text =
        std::make_shared<TextObject>(TextObjectParams{Math::Rectangle(1, 2, 6, 3), 0, false});
    text->AddParagraph(0, 0, 0, 0, 0, 0, 0);
    text->AddRun(SansRun(u"x"), true, 0);
    text->AddLine(1, 1, {});
    text->SetParagraphTop(2.0f);
    text->SetParagraphHeight(1.0f);
    MainContentTable::Cell cell;
    cell.AddObject(text);
    cell.UpdateBox();
    // A negative space before is written as 0, and the space after as 0 whatever its sign. A
    // negative space after shortens the paragraph instead, 1 - 0.25 = 0.75 cm, while the space
    // before stays out of the answered height.
    const struct {
        float before;
        float after;
        float height;
        const char* spacing;
    } cases[] = {
        {-1.0f, 0.4f, 1.0f, "w:before=\"0\" w:after=\"0\""},
        {0.5f, 0.0f, 1.0f, "w:before=\"283\" w:after=\"0\""},
        {0.0f, -0.25f, 0.75f, "w:before=\"0\" w:after=\"0\""},
    };
    for (const auto& c : cases) {
        WideStringStream out;
        ParagraphProperty writer(&out, true);
        writer.Reset(false);
        EXPECT_FLOAT_EQ(
            WriteObjectParagraphs(Context(false), writer, cell, 0, c.before, c.after, false),
            c.height);
        writer.InsertParagraphBreak();
        EXPECT_NE(Utf8(out.Text()).find(c.spacing), std::string::npos) << Utf8(out.Text());
    }
}

// "Budget Overview" in Liberation Sans is 7.61475 em wide (Pillow's advances of the installed
// face): 76.1475 pt at 10 pt, 2.68598 cm at the converter's 28.35 pt to the centimetre.
TEST(TextBlockParagraphs, AGroupWiderInTheDocumentsFamilyThanItsPlaceIsNarrowed) {
    // The text is measured with the context's fonts, so a mapper has to be set before any case can
    // be narrowed.
    WriteContext context = Context(true);
    context.fonts = MakeFontMapper();
    ASSERT_NE(context.fonts, nullptr);
    TextObject text(TextObjectParams{Math::Rectangle(0, 0, 8, 1), 0.0f, false});
    text.AddParagraph(0, 0, 0, 0, 0, 0, 0);
    text.AddRun(SansRun(u"Budget Overview"), true, 0);
    text.AddLine(0, 1, {});
    const auto& paragraph = text.GetParagraphs()[0];
    // A shortage of under a thousandth counts as fitting: 2.684 / 2.68598 is 0.99926, only 0.00074
    // short.
    const struct {
        float width;
        float scale;
    } cases[] = {
        {2.4f, 89.0f},     // 100 × 2.4 / 2.68598 = 89.35, rounded down
        {2.684f, 100.0f},  // within a thousandth of the width
        {3.0f, 100.0f},    // room to spare
        {1.0f, 50.0f},     // 37 would read badly: the narrowest kept
        {0.0f, 100.0f},    // no place measured
    };
    for (const auto& c : cases)
        EXPECT_EQ(GroupScale(context, paragraph, 0, c.width), c.scale) << c.width;
    // A family the machine lacks is not measured.
    TextObject other(TextObjectParams{Math::Rectangle(0, 0, 8, 1), 0.0f, false});
    other.AddParagraph(0, 0, 0, 0, 0, 0, 0);
    other.AddRun(TextRun(u"Budget", u"Nowhere Grotesk", 10.0f, 0xFF000000u, false, false), true, 0);
    other.AddLine(0, 1, {});
    WriteContext without = Context(true);
    EXPECT_EQ(GroupScale(without, other.GetParagraphs()[0], 0, 0.5f), 100.0f);
}

}  // namespace
}  // namespace Converter::WordConverter
