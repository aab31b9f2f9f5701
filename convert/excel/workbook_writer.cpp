/*
 * Builds the XML of a workbook as strings and writes it to a UTF-16 file. A table's Export runs
 * WriteWorksheet, which goes down through columns, rows and cells to each cell's text or number
 * and appends one finished worksheet to the list. Cells get their style names from the style
 * manager on the way, so the worksheets have to be built before WriteWorkbookFile writes the
 * styles, which precede them in the file. Run texts and font names are escaped as they become
 * markup; the file step takes the strings as they are, apart from characters beyond ASCII.
 */
#include "convert/excel/workbook_writer.h"

#include <cmath>
#include <exception>
#include <optional>
#include <system_error>

#include "convert/excel/cell_number.h"
#include "convert/excel/excel_style_manager.h"
#include "convert/number_format.h"
#include "convert/replace_all.h"
#include "convert/utf16_file_writer.h"
#include "engine/document/startup/pdf_core.h"

namespace Converter::ExcelConverter {

namespace {

// Centimetres to points: the single-precision constant taken as a double.
constexpr float kPointsPerCentimetre = 28.35f;
// The namespace of the HTML formatting in cell text.
constexpr char16_t kHtmlNamespace[] = u"http://www.w3.org/TR/REC-html40";

struct Entity {
    const char16_t* text;
    const char16_t* replacement;
};
// The ampersand first, so that the entities written after it stay as they are.
constexpr Entity kCellTextEntities[] = {
    {u"&", u"&amp;"}, {u"<", u"&lt;"}, {u">", u"&gt;"}, {u"\"", u"&quot;"}};

// The value goes between the quotes unchanged, so a caller with free text, such as a font name,
// passes it through EscapeAttribute first.
std::u16string Attribute(const char16_t* name, const std::u16string& value) {
    return std::u16string(u" ") + name + u"=\"" + value + u"\"";
}

}  // namespace

double ToPoints(float centimetres) {
    return static_cast<double>(centimetres) * static_cast<double>(kPointsPerCentimetre);
}

// Works in place and must run once per text: a second pass would turn "&lt;" into "&amp;lt;".
void EscapeCellText(std::u16string& text) {
    for (const Entity& entity : kCellTextEntities)
        ReplaceAll(text, entity.text, entity.replacement);
}

std::u16string EscapeAttribute(const std::u16string& text) {
    std::u16string escaped = text;
    EscapeCellText(escaped);
    // Comes after the other entities, or the ampersand of "&apos;" would itself be escaped.
    ReplaceAll(escaped, u"'", u"&apos;");
    return escaped;
}

RunStyle RunStyleOf(const Preprocessing::TextRun& run) {
    RunStyle style;
    style.fontName = run.GetFontName();
    const float size = run.GetFontSize();
    // The fraction is cut, not rounded: 10.5 becomes 10. Infinity and NaN have no integer value,
    // and converting them would be undefined, so they give 0.
    style.pointSize = std::isfinite(size) ? static_cast<int32_t>(size) : 0;
    // Drops the alpha byte: 0xFF00FF00 becomes 0x00FF00.
    style.colour = run.GetFillColor() & 0xFFFFFFu;
    style.bold = run.IsBold();
    style.italic = run.IsItalic();
    return style;
}

// Takes the first run found in any line, so that empty lines at the top of a cell are written in
// the style of the text that follows them.
RunStyle InitialRunStyle(const std::vector<TextLine>& lines) {
    for (const TextLine& line : lines) {
        if (!line.lineRuns.empty())
            return RunStyleOf(line.lineRuns.front());
    }
    return RunStyle();
}

// Expects text that is escaped already. The tags close in the reverse of the order they open, so
// bold encloses italic and italic encloses the font.
void WriteRichRun(const std::u16string& escaped, const RunStyle& style, std::u16string& out,
                  bool lineBreak) {
    if (style.bold)
        out += u"<B>";
    if (style.italic)
        out += u"<I>";
    out += u"<Font" + Attribute(u"html:Size", FormatInteger(style.pointSize)) +
           Attribute(u"html:Face", EscapeAttribute(XmlCharacters(style.fontName))) +
           Attribute(u"html:Color", FormatColour(style.colour)) + u">";
    out += escaped;
    // Added after the escaping, which would have turned the reference into "&amp;#10;". It stands
    // inside the font element and so has the run's size.
    if (lineBreak)
        out += u"&#10;";
    out += u"</Font>";
    if (style.italic)
        out += u"</I>";
    if (style.bold)
        out += u"</B>";
}

void WriteRichText(const TextObject& text, std::u16string& out) {
    const std::vector<TextLine>& lines = text.GetTextLines();
    if (lines.empty())
        return;
    // Holds the style of the run written last; an empty line has no run of its own and borrows it.
    RunStyle current = InitialRunStyle(lines);
    for (size_t l = 0; l < lines.size(); ++l) {
        const TextLine& line = lines[l];
        if (line.lineRuns.empty()) {
            WriteRichRun(std::u16string(), current, out, true);
            continue;
        }
        // The lines of a paragraph are one text that the cell wraps again: a space joins
        // them. A paragraph's end and an empty line (room between texts) break the line.
        const bool last = l + 1 == lines.size();
        // The check for the last line comes first and keeps l + 1 inside the vector. With lines
        // "one" (a paragraph's end), "two" and "three", "one" gets a break, "two" a space and
        // "three" nothing.
        const bool lineBreak = !last && (line.paragraphEnd || lines[l + 1].lineRuns.empty());
        for (size_t r = 0; r < line.lineRuns.size(); ++r) {
            std::u16string escaped = XmlCharacters(line.lineRuns[r].GetText());
            EscapeCellText(escaped);
            const bool lineEnd = r + 1 == line.lineRuns.size();
            // The space goes after the line's last run alone; runs within a line touch each other
            // as they are, since a word may change its style midway.
            if (lineEnd && !last && !lineBreak)
                escaped += u" ";
            const RunStyle style = RunStyleOf(line.lineRuns[r]);
            WriteRichRun(escaped, style, out, lineEnd && lineBreak);
            current = style;
        }
    }
}

// Tries three sources in turn: the value stored with the text, the reading of the shown text, and
// the shown text without its spaces.
void WriteNumberData(const TextObject& text, std::u16string& out) {
    const std::vector<TextLine>& lines = text.GetTextLines();
    if (lines.empty() || lines.back().lineRuns.empty())
        return;
    // A stored value wins because it may have been read in the table's notation, which the text
    // alone does not reveal: "12,500" can be 12.5 or 12500.
    if (!text.GetNumber().value.empty()) {
        out += text.GetNumber().value;
        return;
    }
    const std::u16string shown = lines.back().lineRuns.back().GetText();
    // The value the page shows, in the workbook's notation whatever the reader's language:
    // grouping gone, a point before the decimals.
    if (const std::optional<CellNumber> number = ReadCellNumber(shown)) {
        out += number->value;
        return;
    }
    std::u16string plain = XmlCharacters(shown);
    ReplaceAll(plain, u" ", u"");
    // A number keeps nothing that could be markup.
    EscapeCellText(plain);
    out += plain;
}

void WriteCellData(const TextObject& text, std::u16string& out) {
    out += u"<ss:Data" + Attribute(u"ss:Type", text.IsNumber() ? u"Number" : u"String") +
           Attribute(u"xmlns", kHtmlNamespace) + u">";
    // Nothing stands between the rich text's elements: a spreadsheet program reads every
    // character inside the element, a line feed too, as the cell's text.
    if (text.IsNumber())
        WriteNumberData(text, out);
    else
        WriteRichText(text, out);
    out += u"</ss:Data>\n";
}

void TextObject::WriteCellData(std::u16string& out) const {
    // The qualified name is needed: inside the member, a plain WriteCellData would find the member
    // and not the free function.
    ExcelConverter::WriteCellData(*this, out);
}

// Columns count from 0 here and from 1 in the sheet. The merge attributes hold the cells added to
// the first one, so a span of 3 is written as 2.
std::u16string WriteSheetCell(const CellRecord& cell, int32_t column, StyleManager& styles) {
    std::u16string out = u"<Cell" + Attribute(u"ss:Index", FormatInteger(column + 1));
    if (cell.columnSpan > 1)
        out += Attribute(u"ss:MergeAcross", FormatInteger(cell.columnSpan - 1));
    if (cell.rowSpan > 1)
        out += Attribute(u"ss:MergeDown", FormatInteger(cell.rowSpan - 1));
    // Asked for before the text is looked at, so a cell without text still registers its style and
    // keeps its fill and borders.
    out += Attribute(u"ss:StyleID", styles.GetStyleName(cell));
    if (cell.textObjects.size() != 1)
        return out + u"/>\n";
    out += u">\n";
    cell.textObjects.front()->WriteCellData(out);
    out += u"</Cell>\n";
    return out;
}

std::u16string WriteSheetRow(const std::vector<std::shared_ptr<CellRecord>>& row, int32_t index,
                             float height, StyleManager& styles) {
    std::u16string out = u"<Row" + Attribute(u"ss:Index", FormatInteger(index + 1)) +
                         Attribute(u"ss:AutoFitHeight", u"0") +
                         Attribute(u"ss:Height", FormatGeneral(height)) + u">\n";
    for (size_t column = 0; column < row.size(); ++column) {
        // An empty slot is skipped without shifting the cells after it, as each cell carries its
        // own index.
        if (row[column] != nullptr)
            out += WriteSheetCell(*row[column], static_cast<int32_t>(column), styles);
    }
    out += u"</Row>\n";
    return out;
}

// Neighbouring edges bound a column, so n edges give n - 1 columns, and i is already the index
// counted from 1. Widths are cut to whole points: edges 0 and 2 give 56.7, written as 56.
std::u16string WriteColumns(const std::vector<float>& columnEdges) {
    std::u16string out;
    for (size_t i = 1; i < columnEdges.size(); ++i) {
        const double width = ToPoints(columnEdges[i] - columnEdges[i - 1]);
        const long long points = std::isfinite(width) ? static_cast<long long>(width) : 0;
        out += u"<Column" + Attribute(u"ss:Index", FormatInteger(static_cast<long long>(i))) +
               Attribute(u"ss:AutoFitWidth", u"0") + Attribute(u"ss:Width", FormatInteger(points)) +
               u"/>\n";
    }
    return out;
}

void WriteWorksheet(const TableObject& table, std::vector<std::u16string>& worksheets,
                    StyleManager& styles) {
    if (table.cells.empty())
        return;
    std::u16string out =
        u"<Worksheet" +
        Attribute(u"ss:Name",
                  u"Table " + FormatInteger(static_cast<long long>(worksheets.size()))) +
        u">\n<Table>\n";
    out += WriteColumns(table.columnEdges);
    for (size_t i = 0; i < table.cells.size(); ++i) {
        // The table needs one row edge more than it has rows; with fewer, at() throws and no
        // worksheet is appended.
        const float height =
            static_cast<float>(ToPoints(table.rowEdges.at(i + 1) - table.rowEdges.at(i)));
        out += WriteSheetRow(table.cells[i], static_cast<int32_t>(i), height, styles);
    }
    out += u"</Table>\n</Worksheet>\n";
    worksheets.push_back(std::move(out));
}

void TableObject::Export(std::vector<std::u16string>& worksheets, StyleManager& styles) {
    WriteWorksheet(*this, worksheets, styles);
}

bool WriteWorkbookFile(const std::filesystem::path& path,
                       const std::vector<std::u16string>& worksheets, const StyleManager& styles) {
    try {
        Utf16FileWriter file(path);
        // The declaration names what its bytes are. A spreadsheet program that opens the file
        // without being told its kind reads each code unit beyond ASCII as a byte: every such
        // character goes as its reference.
        const auto write = [&file](std::u16string_view markup) { file.Write(AsciiMarkup(markup)); };
        write(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n");
        write(u"<?mso-application progid=\"Excel.Sheet\"?>\n");
        write(u"<Workbook" + Attribute(u"xmlns", u"urn:schemas-microsoft-com:office:spreadsheet") +
              Attribute(u"xmlns:o", u"urn:schemas-microsoft-com:office:office") +
              Attribute(u"xmlns:x", u"urn:schemas-microsoft-com:office:excel") +
              Attribute(u"xmlns:ss", u"urn:schemas-microsoft-com:office:spreadsheet") +
              Attribute(u"xmlns:html", kHtmlNamespace) + u">\n");
        write(u"<ExcelWorkbook" + Attribute(u"xmlns", u"urn:schemas-microsoft-com:office:excel") +
              u"/>\n");
        // The worksheets refer to these styles by name and were built earlier, so the manager
        // knows all the names they use.
        write(styles.WriteStyles());
        for (const std::u16string& worksheet : worksheets)
            write(worksheet);
        write(u"</Workbook>\r\n");
        // Closed inside the try, so that an exception on closing also ends in false.
        file.Close();
        return true;
    } catch (const std::exception&) {
        // The writer went out of scope with the try block, so it is destroyed before the file is
        // removed.
        RemovePartialFile(path);
        return false;
    }
}

std::filesystem::path WriteWorkbook(const std::vector<std::u16string>& worksheets,
                                    const StyleManager& styles,
                                    std::vector<std::filesystem::path>& temporaryFiles) {
    std::filesystem::path path;
    try {
        path = Core::PDFCore::MakeTempFilePath(u"xml");
    } catch (const std::exception&) {
        // No temporary folder: nothing is written.
        return {};
    }
    if (!WriteWorkbookFile(path, worksheets, styles))
        return {};
    // Listed after the file is complete; a failed write has already removed its partial file and
    // leaves nothing to list.
    temporaryFiles.push_back(path);
    return path;
}

}  // namespace Converter::ExcelConverter
