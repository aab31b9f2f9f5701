/*
 * Checks the HTML writers against whole expected strings, so a changed blank or semicolon already
 * fails a test. The objects are built by hand, write themselves into a UTF-16 string with a style
 * manager at their side, and the string is narrowed for the comparison. Class names come from that
 * manager in the order of first use, which is why the tests start with a fresh one. The style
 * manager's own tests compare its rules in memory and, for a sheet without cell styles, as bytes
 * read back from the file.
 */
#include "convert/html/html_objects.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "convert/html/html_images.h"
#include "convert/html/html_style_manager.h"
#include "tests/support/test_scratch_folder.h"

namespace Converter::HtmlConverter {
namespace {

using Core::Testing::ScratchFolder;
using Preprocessing::TextRun;

// Cuts every unit to one char, which keeps ASCII as it is; expected texts therefore have to stay
// within ASCII.
std::string Narrow(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

// A text object with the box (left, top, right, bottom) in inches, top the upper edge.
std::shared_ptr<TextObject> Box(float left, float top, float right, float bottom) {
    // The 0 is the angle of the text, so the box runs along the page.
    return std::make_shared<TextObject>(
        Preprocessing::TextObjectParams{Math::Rectangle(left, top, right, bottom), 0, false});
}

// The colour is ARGB, opaque black unless given; the 0 handed on last is the room before the run.
void AddPiece(TextObject& box, const std::u16string& text, bool lineEnd, float size = 12,
              uint32_t colour = 0xFF000000u, bool bold = false, bool italic = false) {
    box.AddRun(TextRun(text, u"Arial", size, colour, bold, italic), lineEnd, 0);
}

TEST(HtmlObjectsTest, TextIsEscapedWithNonBreakingSpaces) {
    // The ampersands of the entities put in are not escaped a second time, which a chain of
    // replacements in the wrong order would do.
    EXPECT_EQ(Narrow(EscapeText(u"a<b & 'c'")), "a&lt;b&nbsp;&amp;&nbsp;&#39;c&#39;");
    // Text that already looks like an entity is still plain text, so its ampersand is escaped and
    // the reader sees the characters as typed.
    EXPECT_EQ(Narrow(EscapeText(u"&lt;")), "&amp;lt;");
    EXPECT_EQ(Narrow(EscapeText(u"\"q\"")), "&quot;q&quot;");
    EXPECT_EQ(Narrow(EscapeText(u"x\u0001y")), "xy") << "no character XML forbids";
}

TEST(HtmlObjectsTest, ATextBoxWritesItsSpansLineBreaksAndLineOffsets) {
    struct Case {
        const char* name;
        std::vector<float> lineLefts;
        std::vector<std::pair<std::u16string, bool>> runs;
        std::string body;
    };
    const std::string span =
        "<span style=\"font-style:normal;font-weight:normal;font-size:12pt;"
        "font-family:Arial;color:#000000\">";
    // The box starts at 1 inch, so a line's offset is its left edge less 1. In the first case 1.02
    // gives 0.02 and a wrapper, 1.005 gives 0.005 and none, and 0.9 lies left of the box and gets
    // none either.
    const Case cases[] = {
        {"offsets of 0.02, 0.005 and below the edge",
         {1.02f, 1.005f, 0.9f},
         {{u"one", true}, {u"two", true}, {u"three", true}},
         "<DIV style=\"position:relative; left:0.02in;\">" + span + "one</span><br/></DIV>" + span +
             "two</span><br/>" + span + "three</span><br/>"},
        {"an indented middle line",
         {1, 1.5f, 1},
         {{u"one", true}, {u"two", true}, {u"three", true}},
         span + "one</span><br/><DIV style=\"position:relative; left:0.5in;\">" + span +
             "two</span><br/></DIV>" + span + "three</span><br/>"},
        {"a paragraph without a line end", {1}, {{u"a b", false}}, span + "a&nbsp;b</span><br/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto box = Box(1, 2, 5, 2.6f);
        box->AddParagraph(0, 0, 0, 0, 0, 0, 0);
        // The width of 1 leaves no trace in the expected text; the left edge alone decides about
        // the wrapper.
        for (float left : c.lineLefts)
            box->AddLine(left, 1, {});
        for (const auto& [text, end] : c.runs)
            AddPiece(*box, text, end);
        // The line height is the box's height over this count, (2.6 - 2) / 3 = 0.2, whatever
        // number of lines was added: the last case has a single line and expects 0.2in as well.
        box->SetLineCount(3);
        std::u16string out;
        StyleManager styles;
        box->Write(out, styles);
        EXPECT_EQ(Narrow(out),
                  "<div style=\"position:absolute;top:2in;left:1in;width:4in;"
                  "line-height:0.2in;\">" +
                      c.body + "</div>\n");
    }
}

TEST(HtmlObjectsTest, RunsWriteTruncatedSizesAndTheirColourAndStyle) {
    const auto box = Box(0, 0, 1, 1);
    box->AddParagraph(0, 0, 0, 0, 0, 0, 0);
    // 11.5 is cut to 11pt, not rounded to 12, and the top byte 0x12 of the colour is dropped,
    // leaving #0000ff.
    AddPiece(*box, u"a", false, 11.5f, 0x120000FFu, true, true);
    // A size below one point is cut to 0pt and the run is still written.
    AddPiece(*box, u"b", true, 0.5f);
    // A count of 0 is kept as 1, so the height can be divided by it and the line height is the
    // whole inch of the box.
    box->SetLineCount(0);
    EXPECT_EQ(box->GetLineCount(), 1);
    std::u16string out;
    StyleManager styles;
    box->Write(out, styles);
    EXPECT_EQ(Narrow(out),
              "<div style=\"position:absolute;top:0in;left:0in;width:1in;line-height:1in;\">"
              "<span style=\"font-style:italic;font-weight:bold;font-size:11pt;font-family:Arial;"
              "color:#0000ff\">a</span>"
              "<span style=\"font-style:normal;font-weight:normal;font-size:0pt;font-family:Arial;"
              "color:#000000\">b</span><br/></div>\n");
}

TEST(HtmlObjectsTest, ATableWritesARowOfCellsForEachGridRow) {
    TableObject table(Math::Rectangle(1, 2, 4, 3));
    // Sizes are differences of neighbouring edges: 2.5 - 2 and 3 - 2.5 give two rows of 0.5in, and
    // the four column edges give three columns of 1in.
    table.rowEdges = {2, 2.5f, 3};
    table.columnEdges = {1, 2, 3, 4};
    table.rowCount = 2;
    table.columnCount = 3;
    table.cells.assign(2, std::vector<std::shared_ptr<CellRecord>>(3));
    for (auto& row : table.cells)
        for (auto& cell : row)
            cell = std::make_shared<CellRecord>();
    // A position without a record still has to write its cell, or the row would be a column short;
    // it has the width but no class.
    table.cells[1][2] = nullptr;
    std::u16string out;
    StyleManager styles;
    table.Write(out, styles);
    // The blank records are equal in style, so all five share the first class.
    const std::string cell = "<td class=\"BorderStyle0\" style=\"width:1in;\">\n</td>\n";
    EXPECT_EQ(Narrow(out),
              "<table style=\"position:absolute; left:1in;top:2in;width:3in;height:1in;\" >\n"
              "<tr style=\"height:0.5in;\">\n" +
                  cell + cell + cell +
                  "</tr>\n"
                  "<tr style=\"height:0.5in;\">\n" +
                  cell + cell +
                  "<td style=\"width:1in;\">\n</td>\n</tr>\n"
                  "</table>\n");
    TableObject empty(Math::Rectangle(0, 0, 1, 1));
    // A negative row count means no rows: the table element is still written, with nothing inside.
    empty.rowCount = -1;
    // Drops the first table's text, so that the next comparison sees the second table alone.
    out.clear();
    empty.Write(out, styles);
    EXPECT_EQ(Narrow(out),
              "<table style=\"position:absolute; left:0in;top:0in;width:1in;height:1in;\" >\n"
              "</table>\n");
}

TEST(HtmlObjectsTest, AnImageElementEndsWithItsUnitBeforeTheQuote) {
    // The size comes from the edges, 2.5 - 0.5 = 2 and 2.25 - 1 = 1.25; unlike in the text box, no
    // semicolon follows the last length.
    RasterImageObject image(Math::Rectangle(0.5f, 1, 2.5f, 2.25f), u"ri_1.jpg");
    std::u16string out;
    StyleManager styles;
    image.Write(out, styles);
    EXPECT_EQ(Narrow(out),
              "<img style=\"position:absolute;top:1in;left:0.5in;width:2in;"
              "height:1.25in\" src=\"ri_1.jpg\" />\n");
}

// Puts UTF-16 units together with the low byte first. The casts to uint8_t keep a byte above 0x7F
// from spreading its sign into the upper half, and an odd last byte is left out.
std::u16string Decode(const std::string& bytes) {
    std::u16string text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) |
                                             static_cast<uint8_t>(bytes[i + 1]) << 8));
    return text;
}

TEST(HtmlStyleManagerTest, TheStyleSheetHoldsOneRulePerDistinctCellStyle) {
    ScratchFolder scratch;
    StyleManager styles;
    // No cell style has been asked for yet, so the sheet holds just the two fixed table rules.
    ASSERT_TRUE(styles.WriteStyleSheet(scratch.Path()));
    const std::string bytes = ScratchFolder::Read(scratch / "style.css");
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    // The first two bytes are the byte order mark and not part of the text.
    EXPECT_EQ(Narrow(Decode(bytes.substr(2))),
              "table {border-collapse: collapse;}\r\ntable td {padding: 0px}\r\n");

    CellRecord thin;
    // Thinner than the least width of 0.01, so the rule below says 0.0100in.
    thin.borders[0] = {0x000000, 0.0076f, true};
    thin.hasFill = true;
    thin.fillColour = 0xFFFFFF;
    CellRecord thick;
    thick.borders[2] = {0xFF0000, 0.25f, true};
    // A negative width is raised to 0.01 in the same way.
    thick.borders[3] = {0x000000, -1.0f, true};
    CellRecord bare;
    CellRecord bareOtherWidth;
    // This border is not present and writes nothing, yet its width counts when styles are
    // compared: the record gets a class of its own whose rule is as empty as that of the bare one.
    bareOtherWidth.borders[1].width = 0.5f;
    EXPECT_EQ(styles.GetStyleName(thin), u"BorderStyle0");
    // Asking again for an equal cell gives back its class and uses up no number, as the next name
    // shows.
    EXPECT_EQ(styles.GetStyleName(thin), u"BorderStyle0");
    EXPECT_EQ(styles.GetStyleName(thick), u"BorderStyle1");
    EXPECT_EQ(styles.GetStyleName(bare), u"BorderStyle2");
    EXPECT_EQ(styles.GetStyleName(bareOtherWidth), u"BorderStyle3");
    EXPECT_EQ(Narrow(styles.StyleSheetText()),
              "table {border-collapse: collapse;}\r\ntable td {padding: 0px}\r\n"
              "td.BorderStyle0{\r\nborder-left: 0.0100in solid #000000;\r\n"
              "background-color: #ffffff;\r\n}\r\n"
              "td.BorderStyle1{\r\nborder-right: 0.2500in solid #ff0000;\r\n"
              "border-bottom: 0.0100in solid #000000;\r\n}\r\n"
              "td.BorderStyle2{\r\n}\r\n"
              "td.BorderStyle3{\r\n}\r\n");
    // A folder where the sheet would go: no sheet, the folder stays.
    std::filesystem::create_directories(scratch / "blocked" / "style.css");
    EXPECT_FALSE(styles.WriteStyleSheet(scratch / "blocked"));
    EXPECT_TRUE(std::filesystem::is_directory(scratch / "blocked" / "style.css"));
}

// Borders of widths 0 and -0 are equal, and so are their styles: one class serves both.
TEST(HtmlStyleManagerTest, BordersOfWidthZeroAndMinusZeroShareAClass) {
    StyleManager styles;
    CellRecord positive;
    positive.borders[3] = {0x00FF00, 0.0f, true};
    CellRecord negative;
    // The two zeros compare equal but differ in their bits, so a lookup that hashed or compared
    // raw bytes would split them into two classes.
    negative.borders[3] = {0x00FF00, -0.0f, true};
    EXPECT_EQ(styles.GetStyleName(positive), u"BorderStyle0");
    EXPECT_EQ(styles.GetStyleName(negative), u"BorderStyle0");
    EXPECT_EQ(styles.GetStyleCount(), 1);
}

}  // namespace
}  // namespace Converter::HtmlConverter
