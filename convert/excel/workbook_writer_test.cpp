/*
 * Checks the workbook's markup against exact expected strings, from single runs, numbers and
 * styles up to whole files read back from a scratch folder. Small builders make runs, texts, cells
 * and tables in memory, so the tests need no document or page. The results are narrowed to plain
 * strings for comparison, which works because the expected markup is ASCII. Style names such as s0
 * and s1 follow the order in which a test's cells reach its style manager, so reordering the calls
 * changes the expected text.
 */
#include "convert/excel/workbook_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "convert/excel/excel_style_manager.h"
#include "tests/support/test_scratch_folder.h"

namespace Converter::ExcelConverter {
namespace {

using Core::Testing::ScratchFolder;
using Preprocessing::TextRun;

// Joins each pair of bytes into one unit, low byte first. The caller cuts off the byte order mark
// before, and an odd byte at the end is left out.
std::u16string Decode(const std::string& bytes) {
    std::u16string text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) |
                                             static_cast<uint8_t>(bytes[i + 1]) << 8));
    return text;
}

// Cuts each unit to one byte, so it fits ASCII text alone; other characters would come out
// changed.
std::string Narrow(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

// The default colour is opaque black with its alpha byte set, so the tests also show that the
// writer leaves alpha out.
TextRun Piece(const std::u16string& text, const std::u16string& font = u"Arial", float size = 10,
              uint32_t colour = 0xFF000000u, bool bold = false, bool italic = false) {
    return TextRun(text, font, size, colour, bold, italic);
}

// Each inner vector is one line. Paragraph ends are not set here; a test that needs one marks the
// line itself.
std::shared_ptr<TextObject> Text(std::vector<std::vector<TextRun>> lines, float angle = 0) {
    auto text = std::make_shared<TextObject>(Math::Rectangle(0, 0, 1, 1), angle);
    for (auto& runs : lines)
        text->textLines.push_back(TextLine{std::move(runs), 0.4f});
    return text;
}

// Without a text the cell has no text object at all, which the writer treats as an empty cell.
std::shared_ptr<CellRecord> Cell(std::shared_ptr<TextObject> text = nullptr) {
    auto cell = std::make_shared<CellRecord>();
    if (text != nullptr)
        cell->textObjects.push_back(std::move(text));
    return cell;
}

// A table of the edges with its cell matrix.
std::shared_ptr<TableObject> Table(std::vector<float> rows, std::vector<float> columns) {
    auto table = std::make_shared<TableObject>(Math::Rectangle(0, 0, 1, 1));
    table->rowEdges = std::move(rows);
    table->columnEdges = std::move(columns);
    table->rowCount = static_cast<int32_t>(table->rowEdges.size()) - 1;
    table->columnCount = static_cast<int32_t>(table->columnEdges.size()) - 1;
    // The slots start as null pointers; a test fills those it needs and the writer passes over the
    // rest. Edges {0, 1, 2} and {0, 1, 2, 3} give two rows of three slots.
    table->cells.assign(
        static_cast<size_t>(table->rowCount),
        std::vector<std::shared_ptr<CellRecord>>(static_cast<size_t>(table->columnCount)));
    return table;
}

// The element is expected even for a style that shows no border.
const std::string kBorders = "<Borders>\n</Borders>\n";

// The full text is compared, so a change to the header, a namespace or a line end, including the
// carriage return on the last line, shows up here.
TEST(WorkbookWriterTest, AWorkbookWithoutTablesHoldsTheHeaderAndTheDefaultStyle) {
    ScratchFolder scratch;
    const std::filesystem::path path = scratch / "empty.xml";
    StyleManager styles;
    // No cell has asked for a style, so the default one stands alone.
    ASSERT_TRUE(WriteWorkbookFile(path, {}, styles));
    const std::string bytes = ScratchFolder::Read(path);
    ASSERT_GE(bytes.size(), 2u);
    // The byte order mark of little-endian UTF-16, which Decode relies on.
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    const std::string text = Narrow(Decode(bytes.substr(2)));
    EXPECT_EQ(text,
              "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"
              "<?mso-application progid=\"Excel.Sheet\"?>\n"
              "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
              "xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
              "xmlns:x=\"urn:schemas-microsoft-com:office:excel\" "
              "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\" "
              "xmlns:html=\"http://www.w3.org/TR/REC-html40\">\n"
              "<ExcelWorkbook xmlns=\"urn:schemas-microsoft-com:office:excel\"/>\n"
              "<Styles>\n"
              "<Style ss:ID=\"Default\" ss:Name=\"Normal\">\n"
              "<Alignment ss:Vertical=\"Top\" ss:WrapText=\"1\"/>\n"
              "<Font ss:FontName=\"Times New Roman\" x:CharSet=\"204\" x:Family=\"Roman\" "
              "ss:Size=\"10\"/>\n"
              "</Style>\n"
              "</Styles>\n"
              "</Workbook>\r\n");
    // A folder that is not there gives no file and false.
    EXPECT_FALSE(WriteWorkbookFile(scratch / "missing" / "book.xml", {}, styles));
    // A failed write must not leave a file behind either.
    EXPECT_FALSE(std::filesystem::exists(scratch / "missing" / "book.xml"));
}

TEST(WorkbookWriterTest, ATableIsAWorksheetOfColumnsRowsAndCells) {
    auto table = Table({0, 0.5f}, {0, 2, 4.5f});
    table->cells[0][0] = Cell(Text({{Piece(u"Name")}}));
    auto number = Text({{Piece(u"1 234")}});
    // Marks the text as a number without giving a value, so the writer has to read "1 234" itself
    // and drop the grouping space.
    number->SetNumber();
    table->cells[0][1] = Cell(number);
    // A worksheet that is already in the list makes this one "Table 1" and must stay in front of
    // it.
    std::vector<std::u16string> sheets{u"before"};
    StyleManager styles;
    table->Export(sheets, styles);
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(Narrow(sheets[1]),
              "<Worksheet ss:Name=\"Table 1\">\n<Table>\n"
              "<Column ss:Index=\"1\" ss:AutoFitWidth=\"0\" ss:Width=\"56\"/>\n"
              "<Column ss:Index=\"2\" ss:AutoFitWidth=\"0\" ss:Width=\"70\"/>\n"
              "<Row ss:Index=\"1\" ss:AutoFitHeight=\"0\" ss:Height=\"14.175\">\n"
              "<Cell ss:Index=\"1\" ss:StyleID=\"s0\">\n"
              "<ss:Data ss:Type=\"String\" xmlns=\"http://www.w3.org/TR/REC-html40\">"
              "<Font html:Size=\"10\" html:Face=\"Arial\" html:Color=\"#000000\">Name</Font>"
              "</ss:Data>\n</Cell>\n"
              "<Cell ss:Index=\"2\" ss:StyleID=\"s1\">\n"
              "<ss:Data ss:Type=\"Number\" xmlns=\"http://www.w3.org/TR/REC-html40\">1234"
              "</ss:Data>\n</Cell>\n"
              "</Row>\n</Table>\n</Worksheet>\n");
    // Looked up after the export, since writing the cells is what registers their styles. The
    // number cell came second and is s1.
    EXPECT_NE(Narrow(styles.WriteStyles())
                  .find("<Style ss:ID=\"s1\">\n<Alignment ss:Vertical=\"Top\" "
                        "ss:Horizontal=\"Left\" ss:WrapText=\"1\"/>\n" +
                        kBorders +
                        "<Font ss:Size=\"10.0000\" ss:FontName=\"Arial\" "
                        "ss:Color=\"#000000\"/>\n"
                        // Shown grouped, as the page shows it.
                        "<NumberFormat ss:Format=\"#,##0\"/>\n</Style>\n"),
              std::string::npos)
        << Narrow(styles.WriteStyles());
    // The first worksheet of a job is Table 0; a table without cells adds none.
    std::vector<std::u16string> fresh;
    TableObject empty(Math::Rectangle(0, 0, 1, 1));
    // Returns before anything is appended, so the table takes up no number and the next one is
    // still Table 0.
    empty.Export(fresh, styles);
    EXPECT_TRUE(fresh.empty());
    table->Export(fresh, styles);
    // Thirty characters are exactly the opening tag and its line feed.
    EXPECT_EQ(Narrow(fresh.at(0)).substr(0, 30), "<Worksheet ss:Name=\"Table 0\">\n");
    // Worksheets end their lines with a line feed alone.
    EXPECT_EQ(fresh[0].find(u'\r'), std::u16string::npos);
}

TEST(WorkbookWriterTest, CellsCarryTheirSpansAndEmptyCellsTheirStyle) {
    auto table = Table({0, 1, 2}, {0, 1, 2, 3});
    auto wide = Cell(Text({{Piece(u"w")}}));
    // A span counts the cell itself: 3 columns and 2 rows are expected as MergeAcross 2 and
    // MergeDown 1.
    wide->columnSpan = 3;
    wide->rowSpan = 2;
    table->cells[0][0] = wide;
    // Two text objects left unjoined: an empty cell, but a style all the same.
    auto twice = Cell(Text({{Piece(u"a")}}));
    twice->textObjects.push_back(Text({{Piece(u"b")}}));
    StyleManager styles;
    // Column 4 counted from 0 is index 5 in the sheet.
    EXPECT_EQ(Narrow(WriteSheetCell(*twice, 4, styles)),
              "<Cell ss:Index=\"5\" ss:StyleID=\"s0\"/>\n");
    // The wide cell is expected to share s0 with the cell written before it: spans are not part of
    // a style, and nothing else about the two looks different.
    const std::u16string row = WriteSheetRow(table->cells[0], 0, 28.35f, styles);
    EXPECT_NE(Narrow(row).find("<Cell ss:Index=\"1\" ss:MergeAcross=\"2\" ss:MergeDown=\"1\" "
                               "ss:StyleID=\"s0\">"),
              std::string::npos)
        << Narrow(row);
    // The row's slots are null, as they lie under the merged cell. The row is written all the
    // same, because its height still counts.
    EXPECT_EQ(Narrow(WriteSheetRow(table->cells[1], 1, 28.35f, styles)),
              "<Row ss:Index=\"2\" ss:AutoFitHeight=\"0\" ss:Height=\"28.35\">\n</Row>\n");
}

// Each case gives a text and the exact markup of its cell data, with no character between the
// elements.
TEST(WorkbookWriterTest, RichTextEscapesItsRunsAndBreaksBetweenLines) {
    struct Case {
        const char* name;
        std::shared_ptr<TextObject> text;
        std::string data;
    };
    // Size 12 and colour 0A0B0C differ from the builder's defaults, so the expected markup proves
    // that the empty line after the text borrows the style of the run before it.
    auto emptyLine = Text({{Piece(u"top", u"Arial", 12, 0xFF0A0B0Cu)}});
    emptyLine->textLines.push_back(TextLine{});
    auto paragraphs = Text({{Piece(u"one")}, {Piece(u"two")}, {Piece(u"three")}});
    // The first line alone ends a paragraph: "one" is followed by a break, "two" by a joining
    // space and "three" by nothing.
    paragraphs->textLines[0].paragraphEnd = true;
    auto apart = Text({{Piece(u"wrapped")}, {Piece(u"lines")}});
    // The empty line goes between the two others, so there is a break after "wrapped" and another
    // for the empty line itself.
    apart->textLines.insert(apart->textLines.begin() + 1, TextLine{});
    // A size of 10.5 is expected as 10. In the last case the control character, U+FFFE and the
    // lone surrogate disappear and leave "abc", while the quotes and angle brackets in the font
    // name become entities and stay inside the attribute.
    const Case cases[] = {
        {"entities", Text({{Piece(u"a<b & \"c\"")}}),
         "<Font html:Size=\"10\" html:Face=\"Arial\" html:Color=\"#000000\">a&lt;b &amp; "
         "&quot;c&quot;</Font>"},
        {"two lines of a paragraph are joined by a space",
         Text({{Piece(u"one")}, {Piece(u"two", u"Arial", 10, 0xFF00FF00u)}}),
         "<Font html:Size=\"10\" html:Face=\"Arial\" html:Color=\"#000000\">one </Font>"
         "<Font html:Size=\"10\" html:Face=\"Arial\" html:Color=\"#00ff00\">two</Font>"},
        {"a paragraph's end breaks the line", paragraphs,
         "<Font html:Size=\"10\" html:Face=\"Arial\" html:Color=\"#000000\">one&#10;</Font>"
         "<Font html:Size=\"10\" html:Face=\"Arial\" html:Color=\"#000000\">two </Font>"
         "<Font html:Size=\"10\" html:Face=\"Arial\" html:Color=\"#000000\">three</Font>"},
        {"an empty line between lines keeps both breaks", apart,
         "<Font html:Size=\"10\" html:Face=\"Arial\" html:Color=\"#000000\">wrapped&#10;</Font>"
         "<Font html:Size=\"10\" html:Face=\"Arial\" html:Color=\"#000000\">&#10;</Font>"
         "<Font html:Size=\"10\" html:Face=\"Arial\" html:Color=\"#000000\">lines</Font>"},
        {"half points and styles", Text({{Piece(u"x", u"Arial", 10.5f, 0xFF000000u, true, true)}}),
         "<B><I><Font html:Size=\"10\" html:Face=\"Arial\" html:Color=\"#000000\">x</Font></I>"
         "</B>"},
        {"an empty last line", emptyLine,
         "<Font html:Size=\"12\" html:Face=\"Arial\" html:Color=\"#0a0b0c\">top&#10;</Font>"
         "<Font html:Size=\"12\" html:Face=\"Arial\" html:Color=\"#0a0b0c\">&#10;</Font>"},
        {"forbidden characters and a face that closes its attribute",
         Text({{Piece(u"a\u0001b\uFFFEc\xD800", u"A\"><Cell ss:Formula=\"=1+1'")}}),
         "<Font html:Size=\"10\" html:Face=\"A&quot;&gt;&lt;Cell ss:Formula=&quot;=1+1&apos;\" "
         "html:Color=\"#000000\">abc</Font>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::u16string out;
        WriteRichText(*c.text, out);
        EXPECT_EQ(Narrow(out), c.data);
    }
}

// Calls the writers of the single style elements directly, without a style manager. They append to
// one string, so the expected text follows the order of the calls.
TEST(WorkbookWriterTest, StylesWriteTheirAlignmentFillBordersAndNumberFont) {
    CellStyle style;
    style.styleName = u"s7";
    style.hasFill = true;
    style.fillColour = 0x00FF00;
    // Slot 0 is the left border and slot 3 the bottom one; the two slots left unset write nothing.
    // The width of 0.02 is expected as weight 1.0000, while 2.5 keeps its value.
    style.styleBorders[0] = {true, 0xFF0000, 0.02f};
    style.styleBorders[3] = {true, 0x0A0B0C, 2.5f};
    style.rotation = 90;
    style.verticalAlignment = TextObject::kBottom;
    style.horizontalAlignment = TextObject::kRight;
    // A number's font keeps its half point, 10.5000, unlike the rich text, whose sizes are cut to
    // whole points.
    style.numberStyle = std::make_shared<NumberStyle>(u"Arial", 0x000000, 10.5f, u"#,##0.00");
    std::u16string out;
    WriteAlignment(out, style);
    WriteInterior(out, style);
    WriteBorders(out, style);
    WriteFont(out, style);
    WriteNumberFormat(out, style);
    EXPECT_EQ(Narrow(out),
              "<Alignment ss:Vertical=\"Bottom\" ss:Horizontal=\"Right\" ss:Rotate=\"90\" "
              "ss:WrapText=\"1\"/>\n"
              "<Interior ss:Color=\"#00ff00\" ss:Pattern=\"Solid\"/>\n"
              "<Borders>\n"
              "<Border ss:Position=\"Left\" ss:Color=\"#ff0000\" ss:LineStyle=\"Continuous\" "
              "ss:Weight=\"1.0000\"/>\n"
              "<Border ss:Position=\"Bottom\" ss:Color=\"#0a0b0c\" ss:LineStyle=\"Continuous\" "
              "ss:Weight=\"2.5000\"/>\n"
              "</Borders>\n"
              "<Font ss:Size=\"10.5000\" ss:FontName=\"Arial\" ss:Color=\"#000000\"/>\n"
              "<NumberFormat ss:Format=\"#,##0.00\"/>\n");
    // A number the general format shows as the page did writes no format.
    style.numberStyle = std::make_shared<NumberStyle>(u"Arial", 0x000000, 10.5f);
    // The writers append, so what the earlier calls wrote has to go first.
    out.clear();
    WriteNumberFormat(out, style);
    EXPECT_EQ(out, u"");
    style.indent = 2;
    style.rotation = 0;
    // A vertical alignment of 7 is expected as Top and a horizontal one of 0 as Left. The rotation
    // of 0 leaves its attribute out, and the indent now appears.
    style.verticalAlignment = 7;
    style.horizontalAlignment = 0;
    out.clear();
    WriteAlignment(out, style);
    EXPECT_EQ(Narrow(out),
              "<Alignment ss:Vertical=\"Top\" ss:Horizontal=\"Left\" ss:Indent=\"2\" "
              "ss:WrapText=\"1\"/>\n");
}

// The numbers carry no stored value, so each is read from its text. Two commas in "1,250,000" can
// only group; where both marks occur, as in "1.250,75", the last one marks the decimals; the
// single digit after the comma makes "3,5" a decimal.
TEST(WorkbookWriterTest, NumbersAreWrittenWithoutGroupingAndWithADecimalPoint) {
    const std::pair<std::u16string, std::string> cases[] = {
        {u"1 234", "1234"},        {u"12,5", "12.5"},
        {u"-3.5e2", "-3.5e2"},     {u"7 ", "7"},
        {u"1,250,000", "1250000"}, {u"3,5", "3.5"},
        {u"1,250.75", "1250.75"},  {u"1.250,75", "1250.75"},
        {u"149.50", "149.50"}};
    for (const auto& [text, written] : cases) {
        auto number = Text({{Piece(text)}});
        number->SetNumber();
        std::u16string out;
        WriteNumberData(*number, out);
        EXPECT_EQ(Narrow(out), written);
    }
    // A text that reads either way is written as its table's notation read it.
    auto number = Text({{Piece(u"12,500")}});
    // The stored value is written before the text is considered. It keeps its closing zeros,
    // 12.500, since the digits are taken over and not calculated.
    number->SetNumber(*ReadCellNumber(u"12,500", DecimalMark::kComma));
    std::u16string out;
    WriteNumberData(*number, out);
    EXPECT_EQ(Narrow(out), "12.500");
}

TEST(WorkbookWriterTest, EveryCharacterBeyondAsciiIsWrittenAsItsReference) {
    ScratchFolder scratch;
    const auto path = scratch / "book.xml";
    StyleManager styles;
    // Written by hand and not by WriteWorksheet: the file step takes a worksheet as finished
    // markup and must leave its tags alone. The last character lies beyond U+FFFF and takes two
    // UTF-16 units.
    std::vector<std::u16string> sheets = {
        u"<Worksheet ss:Name=\"Pr\u00e9ces\"><Table>"
        u"<Row><Cell><Data>12 \u20ac \U0001F600</Data></Cell>"
        u"</Row></Table></Worksheet>\n"};
    ASSERT_TRUE(WriteWorkbookFile(path, sheets, styles));
    const std::string bytes = ScratchFolder::Read(path);
    // UTF-16 after its mark, each unit an ASCII character.
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    std::string text;
    // Starts behind the two bytes of the mark. The second byte of each pair is the high one and
    // must be zero, and the low one must stay below 0x80.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        EXPECT_EQ(bytes[i + 1], '\0') << i;
        EXPECT_LT(static_cast<unsigned char>(bytes[i]), 0x80u) << i;
        text += bytes[i];
    }
    EXPECT_NE(text.find("ss:Name=\"Pr&#233;ces\""), std::string::npos) << text;
    // The surrogate pair becomes one reference to the whole character, 128512 for U+1F600, and not
    // one for each half.
    EXPECT_NE(text.find("<Data>12 &#8364; &#128512;</Data>"), std::string::npos) << text;
}

TEST(WorkbookWriterTest, ColoursAndLengths) {
    EXPECT_EQ(FormatColour(0x00FF00), u"#00ff00");
    EXPECT_EQ(FormatColour(0x0A0B0C), u"#0a0b0c");
    // The alpha byte does not reach the text.
    EXPECT_EQ(FormatColour(0xFFFF0000u), u"#ff0000");
    // A single edge bounds no column, so nothing is written.
    EXPECT_EQ(WriteColumns({1}), u"");
    // 28.35 as a float taken as a double.
    EXPECT_DOUBLE_EQ(ToPoints(1.0f), 28.350000381469727);
}

}  // namespace
}  // namespace Converter::ExcelConverter
