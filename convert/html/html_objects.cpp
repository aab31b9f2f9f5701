/*
 * Writes text and tables as absolutely positioned HTML, appended to the output string with lengths
 * in inches. Text becomes a div of styled spans with a break at each line end, and a table becomes
 * rows of empty cells sized from the distances between its edges. Strings lose their markup
 * meaning through the escape functions before they are appended, and cell classes are named by the
 * StyleManager passed in.
 */
#include "convert/html/html_objects.h"

#include <cmath>

#include "convert/html/html_style_manager.h"
#include "convert/markup_text.h"
#include "convert/number_format.h"
#include "convert/replace_all.h"

namespace Converter::HtmlConverter {

namespace {

// A line is moved right only by this much or more.
constexpr float kLineOffset = 0.01f;

// The font family's markup characters as entities; spaces stay.
std::u16string EscapeFamily(const std::u16string& name) {
    std::u16string escaped = XmlCharacters(name);
    // The ampersand goes first: replaced later, it would also hit the entities just made and turn
    // &lt; into &amp;lt;.
    ReplaceAll(escaped, u"&", u"&amp;");
    ReplaceAll(escaped, u"<", u"&lt;");
    ReplaceAll(escaped, u">", u"&gt;");
    // The name stands inside a double-quoted style attribute, which a bare quote would end.
    ReplaceAll(escaped, u"\"", u"&quot;");
    ReplaceAll(escaped, u"'", u"&#39;");
    return escaped;
}

}  // namespace

std::u16string FormatLength(float length) {
    return FormatGeneral(length);
}

std::u16string EscapeText(const std::u16string& text) {
    std::u16string escaped = XmlCharacters(text);
    ReplaceAll(escaped, u"&", u"&amp;");
    ReplaceAll(escaped, u"<", u"&lt;");
    ReplaceAll(escaped, u">", u"&gt;");
    ReplaceAll(escaped, u"\"", u"&quot;");
    ReplaceAll(escaped, u"'", u"&#39;");
    // HTML collapses runs of spaces, so each becomes a non-breaking one. This comes after the
    // ampersand step, which would otherwise escape the new entities: "a < b" gives
    // a&nbsp;&lt;&nbsp;b.
    ReplaceAll(escaped, u" ", u"&nbsp;");
    return escaped;
}

void TextObject::Write(std::u16string& out, StyleManager&) {
    const Math::Rectangle& box = GetBounds();
    // The box height is shared evenly, so 0.5 inches over two lines gives 0.25 each; lineCount_
    // must be above zero.
    const float lineHeight =
        static_cast<float>(static_cast<double>(box.Height()) / static_cast<double>(lineCount_));
    out += u"<div style=\"position:absolute;top:" + FormatLength(box.top) + u"in;left:" +
           FormatLength(box.left) + u"in;width:" + FormatLength(box.Width()) + u"in;line-height:" +
           FormatLength(lineHeight) + u"in;\">";
    for (const Preprocessing::Paragraph& paragraph : GetParagraphs()) {
        bool offset = false;
        // Opens the container that moves line `index` right of the box's edge.
        const auto offsetLine = [&](size_t index) {
            // The break after the last line asks for an index one past the end. Nothing is opened
            // then, and a container still open is closed after the runs.
            if (index >= paragraph.lines.size())
                return;
            if (offset)
                out += u"</DIV>";
            offset = false;
            // A line at 1.25 in a box at 1 shifts by 0.25; one that starts left of the box gives a
            // negative shift and stays at the edge.
            const float shift = paragraph.lines[index].left - box.left;
            if (shift >= kLineOffset) {
                out += u"<DIV style=\"position:relative; left:" + FormatLength(shift) + u"in;\">";
                offset = true;
            }
        };
        size_t line = 0;
        offsetLine(line);
        for (const Preprocessing::TextRun& run : paragraph.runs) {
            const float size = run.GetFontSize();
            // Converting NaN or infinity to an integer is undefined, so those give 0; other sizes
            // are cut to whole points, 11.9 to 11.
            const long long points = std::isfinite(size) ? static_cast<long long>(size) : 0;
            out += u"<span style=\"font-style:";
            out += run.IsItalic() ? u"italic" : u"normal";
            out += u";font-weight:";
            out += run.IsBold() ? u"bold" : u"normal";
            out += u";font-size:" + FormatInteger(points) + u"pt;font-family:" +
                   EscapeFamily(run.GetFontName()) + u";color:" + FormatColour(run.GetFillColor()) +
                   u"\">" + EscapeText(run.GetText()) + u"</span>";
            if (run.IsLineEnd()) {
                out += u"<br/>";
                offsetLine(++line);
            }
        }
        if (offset)
            out += u"</DIV>";
        // A last run that ends its line has already written the break; an empty paragraph still
        // gets one and so keeps its height.
        if (paragraph.runs.empty() || !paragraph.runs.back().IsLineEnd())
            out += u"<br/>";
    }
    out += u"</div>\n";
}

std::u16string TableObject::WriteCell(int32_t row, int32_t column, StyleManager& styles) const {
    const auto& cell = cells.at(static_cast<size_t>(row)).at(static_cast<size_t>(column));
    std::u16string out = u"<td";
    // A position no recognised cell covers has no class.
    if (cell != nullptr)
        out += u" class=\"" + styles.GetStyleName(*cell) + u"\"";
    // Column n lies between edges n and n + 1, so there must be one edge more than columns: edges
    // 1, 2.5 and 3 give widths 1.5 and 0.5.
    out += u" style=\"width:" + FormatLength(columnEdges.at(column + 1) - columnEdges.at(column)) +
           u"in;\">\n</td>\n";
    return out;
}

std::u16string TableObject::WriteRow(int32_t row, StyleManager& styles) const {
    // Row heights follow the same rule, with one edge more than rows.
    std::u16string out = u"<tr style=\"height:" +
                         FormatLength(rowEdges.at(row + 1) - rowEdges.at(row)) + u"in;\">\n";
    for (int32_t column = 0; column < columnCount; ++column)
        out += WriteCell(row, column, styles);
    out += u"</tr>\n";
    return out;
}

void TableObject::Write(std::u16string& out, StyleManager& styles) {
    out += u"<table style=\"position:absolute; left:" + FormatLength(rectangle.left) + u"in;top:" +
           FormatLength(rectangle.top) + u"in;width:" + FormatLength(rectangle.Width()) +
           u"in;height:" + FormatLength(rectangle.Height()) + u"in;\" >\n";
    for (int32_t row = 0; row < rowCount; ++row)
        out += WriteRow(row, styles);
    out += u"</table>\n";
}

}  // namespace Converter::HtmlConverter
