/*
 * Builds the w:tbl markup of a table by joining strings: the table joins its properties, grid and
 * rows, a row joins its cells, and a cell joins its properties and its text. Lengths arrive in
 * centimetres and leave through Twips, while packageOutput picks the number form and the names
 * each dialect uses. A row cuts a box for each cell out of the column and row edges, and the
 * cell's width, side margins and text placement are measured against that box. The functions share
 * no state but the context passed down.
 */
#include "convert/word/table_writer.h"

#include <algorithm>
#include <cmath>

#include "convert/number_format.h"
#include "convert/word/paragraph_property.h"
#include "convert/word/run_property.h"
#include "convert/word/text_block_paragraphs.h"
#include "convert/word/word_units.h"

namespace Converter::WordConverter {

namespace {

// A twip is a twentieth of a point, 1440 to the inch, and 1440 / 2.54 gives this factor.
constexpr float kTwipsPerCentimetre = 566.92914f;

// Centimetres as twips: as they come in the 2003 dialect, whole in a package.
std::u16string Twips(const WriteContext& context, float centimetres) {
    // 20 cm come to about 11338.58 twips: 11339 in a package, 11338.6 in the 2003 dialect.
    const float twips = centimetres * kTwipsPerCentimetre;
    if (context.packageOutput)
        return FormatInteger(std::llround(static_cast<double>(twips)));
    return FormatGeneral(twips);
}

// A package's colours are bare hexadecimal digits, as its readers parse them.
std::u16string ColourText(const WriteContext& context, int32_t colour) {
    return (context.packageOutput ? u"" : u"#") + HexColour(colour);
}

}  // namespace

// The row loop stops at the smaller of rowCount and the rows held in cells, so a count that is too
// large reads nothing past the vector.
std::u16string WriteTable(const WriteContext& context, const TableObject& table) {
    std::u16string text = u"<w:tbl>\n";
    text += WriteTableProperties(context, table);
    text += WriteTableGrid(context, table);
    for (int32_t r = 0; r < table.rowCount && static_cast<size_t>(r) < table.cells.size(); ++r)
        text += WriteTableRow(context, table.cells[r], r, table.columnEdges, table.rowEdges);
    text += u"</w:tbl>\n";
    return text;
}

// The anchors are the page's edges, so the box's left and top serve unchanged as the table's
// offsets.
std::u16string WriteTableProperties(const WriteContext& context, const TableObject& table) {
    const Math::Rectangle box = table.GetBoundingBox();
    return u"<w:tblPr>\n<w:tblW w:w=\"" + Twips(context, box.right - box.left) +
           u"\" w:type=\"dxa\"/>\n"
           u"<w:tblpPr  w:vertAnchor=\"page\" w:horzAnchor=\"page\" w:tblpX=\"" +
           Twips(context, box.left) + u"\" w:tblpY=\"" + Twips(context, box.top) +
           u"\"/>\n<w:tblBorders>\n</w:tblBorders>\n</w:tblPr>\n";
}

// Columns lie between neighbouring edges: edges 1, 3 and 5 give two columns of 2 cm. With one edge
// or none the loop does not run and the grid stays empty.
std::u16string WriteTableGrid(const WriteContext& context, const TableObject& table) {
    std::u16string text = u"<w:tblGrid>\n";
    for (size_t i = 1; i < table.columnEdges.size(); ++i) {
        text += u"<w:gridCol w:w=\"" +
                Twips(context, table.columnEdges[i] - table.columnEdges[i - 1]) + u"\"/>\n";
    }
    text += u"</w:tblGrid>\n";
    return text;
}

std::u16string WriteTableRow(const WriteContext& context,
                             const std::vector<std::shared_ptr<TableCell>>& row, size_t index,
                             const std::vector<float>& columnEdges,
                             const std::vector<float>& rowEdges) {
    // A row needs the edge above it and the one below; without the lower one there is no height to
    // write, and the row gives an empty string.
    if (index + 1 >= rowEdges.size())
        return {};
    std::u16string text = u"<w:tr>\n";
    text += WriteRowProperties(context, rowEdges[index + 1] - rowEdges[index]);
    const size_t count = row.size();
    for (size_t i = 0; i < count; ++i) {
        // Entries covered by a span to the left must be null, because the loop steps by one entry
        // and would write a cell found there as well.
        if (!row[i])
            continue;
        // The index of the edge where the cell ends; a span below 1 counts as 1. With 3 entries
        // and 4 edges, a span of 2 from entry 1 ends at edge 3 and fits, while from entry 2 it
        // would end at edge 4 and fails the check.
        const size_t end = i + static_cast<size_t>(std::max(row[i]->columnSpan, 1));
        // A span past the row's entries, or past the grid, drops the whole row.
        if (end - 1 >= count || end >= columnEdges.size())
            return {};
        // As wide as the whole span but one row high, also for a cell that starts a vertical
        // merge.
        const Math::Rectangle cellBox(columnEdges[i], rowEdges[index], columnEdges[end],
                                      rowEdges[index + 1]);
        text += WriteTableCell(context, *row[i], cellBox);
    }
    text += u"</w:tr>\n";
    return text;
}

// The exact rule keeps Word from growing the row with its text, which would push the rows below
// off their places.
std::u16string WriteRowProperties(const WriteContext& context, float height) {
    return u"<w:trPr>\n<w:trHeight w:val=\"" + Twips(context, height) +
           (context.packageOutput ? u"\" w:hRule=\"exact\"/>\n" : u"\" w:h-rule=\"exact\"/>\n") +
           u"</w:trPr>\n";
}

std::u16string WriteTableCell(const WriteContext& context, const TableCell& cell,
                              const Math::Rectangle& cellBox) {
    std::u16string text = u"<w:tc>\n";
    text += WriteCellProperties(context, cell, cellBox);
    std::u16string paragraphs;
    if (!cell.textObjects.empty())
        paragraphs = WriteCellText(context, cell, cellBox);
    // Word needs a paragraph in a table cell, so one without text, or whose objects wrote nothing,
    // gets an empty one.
    if (paragraphs.empty())
        text += u"<w:p><w:r><w:t></w:t></w:r></w:p>\n";
    else
        text += paragraphs + u"\n";
    text += u"</w:tc>\n";
    return text;
}

std::u16string WriteCellProperties(const WriteContext& context, const TableCell& cell,
                                   const Math::Rectangle& cellBox) {
    std::u16string text = u"<w:tcPr>\n<w:tcW w:w=\"" +
                          Twips(context, cellBox.right - cellBox.left) +
                          (context.packageOutput ? u"\" w:type=\"dxa\"/>\n"
                                                 : u"\" w:type=\"dxa\" w:h-rule=\"exact\"/>\n");
    if (cell.hasFill) {
        text += u"<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"" +
                ColourText(context, cell.fillColour) + u"\"/>\n";
    }
    text += u"<w:gridSpan w:val=\"" + FormatInteger(cell.columnSpan) + u"\"/>\n";
    // The borders' sides: 0 left, 1 top, 2 right, 3 bottom.
    text += u"<w:tcBorders>\n";
    // The schema's order is top, left, bottom, right, hence the indexes 1, 0, 3, 2.
    text += WriteCellBorder(context, u"top", cell.borders[1]);
    text += WriteCellBorder(context, u"left", cell.borders[0]);
    text += WriteCellBorder(context, u"bottom", cell.borders[3]);
    text += WriteCellBorder(context, u"right", cell.borders[2]);
    text += u"</w:tcBorders>\n";
    const char16_t* merge = context.packageOutput ? u"vMerge" : u"vmerge";
    // 1 opens a vertical merge and 2 continues the one above; other values write no merge element.
    if (cell.verticalMerge == 1)
        text += u"<w:" + std::u16string(merge) + u" w:val=\"restart\"/>\n";
    else if (cell.verticalMerge == 2)
        text += u"<w:" + std::u16string(merge) + u"/>\n";
    // The side margins are the distances from the cell's edges to the outermost text edges over
    // all objects. For a cell from 1 to 6 cm with text from 1.5 to 6.5 cm the left margin is 0.5
    // cm; the right one would be -0.5 and becomes 0.
    if (!cell.textObjects.empty()) {
        float left = cell.textObjects.front()->GetBoundingBox().left;
        float right = cell.textObjects.front()->GetBoundingBox().right;
        for (const auto& object : cell.textObjects) {
            left = std::min(left, object->GetBoundingBox().left);
            right = std::max(right, object->GetBoundingBox().right);
        }
        const float leftMargin = std::max(left - cellBox.left, 0.0f);
        const float rightMargin = std::max(cellBox.right - right, 0.0f);
        text += u"<w:tcMar>\n<w:left w:w=\"" + Twips(context, leftMargin) +
                u"\" w:type=\"dxa\"/>\n<w:right w:w=\"" + Twips(context, rightMargin) +
                u"\" w:type=\"dxa\"/>\n</w:tcMar>";
    }
    text += u"</w:tcPr>\n";
    return text;
}

std::u16string WriteCellBorder(const WriteContext& context, const std::u16string& name,
                               const Preprocessing::CellBorderSide& border) {
    if (!border.present)
        return u"<w:" + name + u" w:val=\"nil\"/>\n";
    // A line of 1.5 points gives 12.
    const float eighths = CentimetresToPoints(border.width) * 8.0f;
    return u"<w:" + name + u" w:val=\"single\" w:sz=\"" +
           FormatWordNumber(eighths, context.packageOutput) + u"\" w:color=\"" +
           ColourText(context, border.colour) + u"\"/>\n";
}

// The writer fills a buffer local to this call, so an empty result tells WriteTableCell that no
// text was written.
std::u16string WriteCellText(const WriteContext& context, const TableCell& cell,
                             const Math::Rectangle& cellBox) {
    WideStringStream buffer;
    ParagraphProperty writer(&buffer, context.packageOutput);
    WriteCellObjects(context, writer, cell.textObjects, cellBox);
    return buffer.Text();
}

}  // namespace Converter::WordConverter
