/*
 * Compares the table writer's markup with literal strings, mostly piece by piece and at the end
 * through a whole table. Small builders make a context for either dialect, a bare cell and a text
 * object of one run, and Utf8 turns the output into narrow strings for the comparison. Where the
 * dialects differ, the same input is written with both contexts, so that the number form, the
 * colour prefix and the element names can be seen side by side.
 */
#include "convert/word/table_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "convert/word/word_test_support.h"

namespace Converter::WordConverter {
namespace {

using Testing::Utf8;

// Sets the two flags as opposites: useWord goes with the 2003 dialect, packageOutput with the
// package.
WriteContext Context(bool package) {
    WriteContext context;
    context.useWord = !package;
    context.packageOutput = package;
    return context;
}

// The cell has no fill, merge or text until a test sets them, and its borders are absent, which
// the writer turns into nil.
std::shared_ptr<TableCell> NewCell(int32_t span = 1) {
    auto cell = std::make_shared<TableCell>();
    cell->columnSpan = span;
    return cell;
}

// One paragraph with one run on one line, filling the box. The paragraph is added first, because
// the calls after it name no paragraph to act on.
std::shared_ptr<TextObject> Text(const Math::Rectangle& box, const char16_t* words) {
    auto text = std::make_shared<TextObject>(Preprocessing::TextObjectParams{box, 0.0f, false});
    text->AddParagraph(0, 0, 0, 0, 0, 0, 0);
    text->AddRun(
        Preprocessing::TextRun(words, u"Liberation Sans", 10.0f, 0xFF000000u, false, false), true,
        0.0f);
    text->AddLine(box.left, box.right - box.left, {});
    text->SetParagraphTop(box.top);
    text->SetParagraphHeight(box.bottom - box.top);
    return text;
}

// Position and width come from the table's bounding box, the grid from its column edges, so both
// are set here.
TEST(TableWriter, PropertiesAndGridInTwipsAsTheyCome) {
    TableObject table(Math::Rectangle(2.5f, 1.0f, 22.5f, 3.0f));
    table.columnEdges = {2.5f, 22.5f};
    table.rowEdges = {1.0f, 3.0f};
    // 20 cm is 11338.6 twips, 2.5 cm 1417.32.
    EXPECT_EQ(Utf8(WriteTableProperties(Context(false), table)),
              "<w:tblPr>\n<w:tblW w:w=\"11338.6\" w:type=\"dxa\"/>\n"
              "<w:tblpPr  w:vertAnchor=\"page\" w:horzAnchor=\"page\" w:tblpX=\"1417.32\" "
              "w:tblpY=\"566.929\"/>\n<w:tblBorders>\n</w:tblBorders>\n</w:tblPr>\n");
    EXPECT_EQ(Utf8(WriteTableGrid(Context(false), table)),
              "<w:tblGrid>\n<w:gridCol w:w=\"11338.6\"/>\n</w:tblGrid>\n");
    EXPECT_EQ(Utf8(WriteTableGrid(Context(true), table)),
              "<w:tblGrid>\n<w:gridCol w:w=\"11339\"/>\n</w:tblGrid>\n");
    // A single edge encloses no column, which leaves the grid element empty.
    table.columnEdges = {2.5f};
    EXPECT_EQ(Utf8(WriteTableGrid(Context(false), table)), "<w:tblGrid>\n</w:tblGrid>\n");
}

TEST(TableWriter, BordersAreEighthsOfAPointAndAbsentOnesNil) {
    Preprocessing::CellBorderSide rule;
    rule.present = true;
    // The top byte, 7F, must not show up in the colour written: only the low 24 bits make the six
    // digits.
    rule.colour = 0x7F0000FF;
    // 1.5 pt in centimetres: 12 eighths of a point.
    rule.width = 1.5f / 28.35f;
    EXPECT_EQ(Utf8(WriteCellBorder(Context(false), u"top", rule)),
              "<w:top w:val=\"single\" w:sz=\"12.00000\" w:color=\"#0000ff\"/>\n");
    EXPECT_EQ(Utf8(WriteCellBorder(Context(true), u"top", rule)),
              "<w:top w:val=\"single\" w:sz=\"12\" w:color=\"0000ff\"/>\n");
    // A fresh cell has no borders, so this checks the nil form and the order of the four sides.
    const auto cell = NewCell();
    const std::string properties =
        Utf8(WriteCellProperties(Context(false), *cell, Math::Rectangle(0, 0, 1, 1)));
    EXPECT_NE(properties.find("<w:tcBorders>\n<w:top w:val=\"nil\"/>\n<w:left w:val=\"nil\"/>\n"
                              "<w:bottom w:val=\"nil\"/>\n<w:right w:val=\"nil\"/>\n"
                              "</w:tcBorders>\n"),
              std::string::npos)
        << properties;
}

// Exact strings are compared here, so the order of the elements and the line breaks between them
// count too.
TEST(TableWriter, ACellsPropertiesInBothDialects) {
    auto cell = NewCell(2);
    cell->hasFill = true;
    cell->fillColour = 0xC0C0C0;
    cell->verticalMerge = 1;
    // The text reaches past the cell's right edge: no right margin.
    cell->textObjects.push_back(Text(Math::Rectangle(1.5f, 0.1f, 6.5f, 0.6f), u"x"));
    // 5 cm wide, which is 2834.65 twips or 2835 in whole ones. The text begins 0.5 cm inside the
    // left edge: 283.465 or 283.
    const Math::Rectangle box(1.0f, 0.0f, 6.0f, 1.0f);
    EXPECT_EQ(Utf8(WriteCellProperties(Context(false), *cell, box)),
              "<w:tcPr>\n<w:tcW w:w=\"2834.65\" w:type=\"dxa\" w:h-rule=\"exact\"/>\n"
              "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"#c0c0c0\"/>\n"
              "<w:gridSpan w:val=\"2\"/>\n<w:tcBorders>\n<w:top w:val=\"nil\"/>\n"
              "<w:left w:val=\"nil\"/>\n<w:bottom w:val=\"nil\"/>\n<w:right w:val=\"nil\"/>\n"
              "</w:tcBorders>\n<w:vmerge w:val=\"restart\"/>\n<w:tcMar>\n"
              "<w:left w:w=\"283.465\" w:type=\"dxa\"/>\n<w:right w:w=\"0\" w:type=\"dxa\"/>\n"
              "</w:tcMar></w:tcPr>\n");
    // The same cell as the continuation of a merge, where the element has no value, now in a
    // package with its own spelling of the name.
    cell->verticalMerge = 2;
    EXPECT_EQ(Utf8(WriteCellProperties(Context(true), *cell, box)),
              "<w:tcPr>\n<w:tcW w:w=\"2835\" w:type=\"dxa\"/>\n"
              "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"c0c0c0\"/>\n"
              "<w:gridSpan w:val=\"2\"/>\n<w:tcBorders>\n<w:top w:val=\"nil\"/>\n"
              "<w:left w:val=\"nil\"/>\n<w:bottom w:val=\"nil\"/>\n<w:right w:val=\"nil\"/>\n"
              "</w:tcBorders>\n<w:vMerge/>\n<w:tcMar>\n"
              "<w:left w:w=\"283\" w:type=\"dxa\"/>\n<w:right w:w=\"0\" w:type=\"dxa\"/>\n"
              "</w:tcMar></w:tcPr>\n");
}

// Three columns of 1 cm and one row of 0.5 cm, so the height is 283.465 twips and a span can be
// read off the cell's width.
TEST(TableWriter, RowsSpansAndEmptyCells) {
    const std::vector<float> columns = {0, 1, 2, 3};
    const std::vector<float> rows = {0, 0.5f};
    const WriteContext context = Context(false);
    const std::string properties =
        "<w:tr>\n<w:trPr>\n<w:trHeight w:val=\"283.465\" w:h-rule=\"exact\"/>\n</w:trPr>\n";
    // All entries empty: the row and its height only.
    EXPECT_EQ(Utf8(WriteTableRow(context, {nullptr, nullptr, nullptr}, 0, columns, rows)),
              properties + "</w:tr>\n");
    // A span of 2 from position 1 ends at the last entry; from position 2 it runs past.
    const std::string kept =
        Utf8(WriteTableRow(context, {NewCell(), NewCell(2), nullptr}, 0, columns, rows));
    EXPECT_EQ(kept.find(properties), 0u) << kept;
    // The spanning cell runs from edge 1 to edge 3: 2 cm, or 1133.86 twips.
    EXPECT_NE(kept.find("<w:tcW w:w=\"1133.86\""), std::string::npos) << kept;
    // Two cells, each with the empty paragraph.
    EXPECT_NE(kept.find("<w:p><w:r><w:t></w:t></w:r></w:p>\n</w:tc>\n<w:tc>"), std::string::npos)
        << kept;
    // The null entry under the span adds nothing between the last cell and the end of the row.
    EXPECT_TRUE(kept.ends_with("<w:p><w:r><w:t></w:t></w:r></w:p>\n</w:tc>\n</w:tr>\n")) << kept;
    // From position 2 the span would need a fourth entry. The first cell is dropped along with it,
    // as the result is empty and not a shortened row.
    EXPECT_EQ(WriteTableRow(context, {NewCell(), nullptr, NewCell(2)}, 0, columns, rows), u"");
}

// The first cell's ampersand must come out escaped, and the second cell, having no text, must get
// the empty paragraph, in both dialects.
TEST(TableWriter, ATablesCellsHoldTheirTextAndACellWithoutTextGetsTheEmptyParagraph) {
    TableObject table(Math::Rectangle(1.0f, 1.0f, 5.0f, 2.0f));
    table.rowCount = 1;
    table.columnCount = 2;
    table.columnEdges = {1.0f, 3.0f, 5.0f};
    table.rowEdges = {1.0f, 2.0f};
    auto first = NewCell();
    first->textObjects.push_back(Text(Math::Rectangle(1.2f, 1.2f, 2.5f, 1.6f), u"left & up"));
    auto second = NewCell();
    table.cells = {{first, second}};
    for (bool package : {false, true}) {
        const std::string text = Utf8(WriteTable(Context(package), table));
        EXPECT_EQ(text.rfind("<w:tbl>\n<w:tblPr>\n", 0), 0u) << text;
        EXPECT_TRUE(text.ends_with("</w:tr>\n</w:tbl>\n")) << text;
        EXPECT_NE(text.find("<w:t>left &amp; up</w:t>"), std::string::npos) << text;
        // The first and the last match being the same means the empty paragraph occurs at most
        // once; the check after it rules out that it is missing, when both searches would give
        // npos.
        EXPECT_EQ(text.find("<w:p><w:r><w:t></w:t></w:r></w:p>"),
                  text.rfind("<w:p><w:r><w:t></w:t></w:r></w:p>"))
            << text;
        EXPECT_NE(text.find("<w:p><w:r><w:t></w:t></w:r></w:p>"), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace Converter::WordConverter
