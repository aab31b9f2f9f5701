/*
 * Describes worksheet cells as styles and writes them as the Styles element of XML Spreadsheet
 * 2003. A CellStyle is built from a cell record: the base takes the cell, and this code adds what
 * the cell's last text object says. Equality and hash settle which cells share a style, and
 * WriteStyles passes over the registered ones, calling one Write function for each part. These
 * functions append to the same string, so their call order is the order in the output.
 */
#include "convert/excel/excel_style_manager.h"

#include <cmath>
#include <functional>
#include <optional>

#include "convert/converter_constants.h"
#include "convert/excel/cell_number.h"
#include "convert/excel/workbook_writer.h"
#include "convert/number_format.h"

namespace Converter::ExcelConverter {

namespace {

// Puts the value between the quotes as it stands, so text from a document must be escaped first.
// The leading space lets results be joined straight after an element name.
std::u16string Attribute(const char16_t* name, const std::u16string& value) {
    return std::u16string(u" ") + name + u"=\"" + value + u"\"";
}

std::u16string Fixed(double value) {
    return FormatFixed(value, 4);
}

}  // namespace

CellStyle::CellStyle(const CellRecord& cell) : BaseCellStyle<CellRecord>(cell) {
    // A cell without text keeps the field defaults: top, left, no indent, no rotation and no
    // number font.
    if (cell.textObjects.empty())
        return;
    const TextObject& text = *cell.textObjects.back();
    // The cast drops the fraction towards zero: 89.9 gives 89 and -0.5 gives 0. NaN and infinity
    // are caught first, as casting them to an integer is undefined.
    rotation = std::isfinite(text.angle) ? static_cast<int32_t>(text.angle) : 0;
    verticalAlignment = text.verticalAlignment;
    horizontalAlignment = text.horizontalAlignment;
    // The font comes from the last run of the last line, so a number without such a run gets no
    // number style and is treated like plain text.
    if (text.IsNumber() && !text.textLines.empty() && !text.textLines.back().lineRuns.empty()) {
        const Preprocessing::TextRun& run = text.textLines.back().lineRuns.back();
        std::u16string format = text.GetNumber().format;
        // An empty value is what SetNumber() without an argument leaves. The format is then read
        // from the run, "1,250.50" giving #,##0.00, and text that is no number falls back to the
        // general format.
        if (text.GetNumber().value.empty()) {
            const std::optional<CellNumber> number = ReadCellNumber(run.GetText());
            format = number ? number->format : std::u16string();
        }
        numberStyle = std::make_shared<NumberStyle>(
            run.GetFontName(), run.GetFillColor() & 0xFFFFFFu, run.GetFontSize(), format);
    } else if (rotation == 0) {
        // Upright text alone keeps its indent: at 90 degrees an indent of 3 is dropped.
        indent = text.indent;
    }
}

// The last test compares pointers, so a copy of a number style equals its source, while two styles
// built from number cells differ even with the same font and format.
bool CellStyle::operator==(const CellStyle& other) const {
    return BaseCellStyle<CellRecord>::operator==(other) &&
           verticalAlignment == other.verticalAlignment &&
           horizontalAlignment == other.horizontalAlignment && rotation == other.rotation &&
           indent == other.indent && numberStyle == other.numberStyle;
}

// Must stay in step with operator==: a field that it ignores may not enter here, or equal styles
// would get different hashes. The cast gives negative values a defined form, -45 going in as
// 4294967251.
size_t CellStyle::Hash() const {
    size_t hash = BaseCellStyle<CellRecord>::Hash();
    for (const int32_t value : {verticalAlignment, horizontalAlignment, rotation, indent})
        hash = Combine(hash, static_cast<uint32_t>(value));
    return Combine(hash, std::hash<const NumberStyle*>()(numberStyle.get()));
}

std::u16string StyleManager::GetStylePrefix() const {
    return GetConverterConstants().excelStylePrefix;
}

std::u16string GetVerticalWord(const CellStyle& style) {
    switch (style.verticalAlignment) {
        case TextObject::kMiddle:
            return u"Center";
        case TextObject::kBottom:
            return u"Bottom";
        default:
            return u"Top";
    }
}

std::u16string GetHorizontalWord(const CellStyle& style) {
    // Values outside the enumeration, such as 0 or 2, come out as Left too.
    switch (style.horizontalAlignment) {
        case TextObject::kCentre:
            return u"Center";
        case TextObject::kRight:
            return u"Right";
        default:
            return u"Left";
    }
}

void WriteAlignment(std::u16string& out, const CellStyle& style) {
    out += u"<Alignment";
    out += Attribute(u"ss:Vertical", GetVerticalWord(style));
    out += Attribute(u"ss:Horizontal", GetHorizontalWord(style));
    if (style.indent != 0)
        out += Attribute(u"ss:Indent", FormatInteger(style.indent));
    if (style.rotation != 0)
        out += Attribute(u"ss:Rotate", FormatInteger(style.rotation));
    // Without wrapping, Excel shows a cell's several lines as one.
    out += Attribute(u"ss:WrapText", u"1");
    out += u"/>\n";
}

void WriteInterior(std::u16string& out, const CellStyle& style) {
    if (!style.hasFill)
        return;
    out += u"<Interior" + Attribute(u"ss:Color", FormatColour(style.fillColour)) +
           Attribute(u"ss:Pattern", u"Solid") + u"/>\n";
}

void WriteBorders(std::u16string& out, const CellStyle& style) {
    // The position here is the index into styleBorders, so reordering the names would move lines
    // to other sides.
    static const char16_t* const kSides[] = {u"Left", u"Top", u"Right", u"Bottom"};
    out += u"<Borders>\n";
    for (size_t side = 0; side < 4; ++side) {
        const StyleBorder& border = style.styleBorders[side];
        if (!border.present)
            continue;
        // A hairline is drawn at the thinnest weight.
        const float weight = border.width < 1.0f ? 1.0f : border.width;
        out += u"<Border" + Attribute(u"ss:Position", kSides[side]) +
               Attribute(u"ss:Color", FormatColour(border.colour)) +
               Attribute(u"ss:LineStyle", u"Continuous") + Attribute(u"ss:Weight", Fixed(weight)) +
               u"/>\n";
    }
    out += u"</Borders>\n";
}

void WriteFont(std::u16string& out, const CellStyle& style) {
    if (style.numberStyle == nullptr)
        return;
    // The font name is the document's own text, hence the two calls around it before Attribute
    // quotes it.
    out += u"<Font" + Attribute(u"ss:Size", Fixed(style.numberStyle->fontSize)) +
           Attribute(u"ss:FontName", EscapeAttribute(XmlCharacters(style.numberStyle->fontName))) +
           Attribute(u"ss:Color", FormatColour(style.numberStyle->colour)) + u"/>\n";
}

void WriteNumberFormat(std::u16string& out, const CellStyle& style) {
    if (style.numberStyle == nullptr || style.numberStyle->numberFormat.empty())
        return;
    // A number format can itself contain quotation marks around literal text, which would end the
    // attribute early if not escaped.
    out += u"<NumberFormat" +
           Attribute(u"ss:Format", EscapeAttribute(style.numberStyle->numberFormat)) + u"/>\n";
}

// Call it after the last cell has asked for its style name: a style registered later is absent
// from the text returned here.
std::u16string StyleManager::WriteStyles() const {
    std::u16string out = u"<Styles>\n";
    out += u"<Style" + Attribute(u"ss:ID", u"Default") + Attribute(u"ss:Name", u"Normal") + u">\n";
    out += u"<Alignment" + Attribute(u"ss:Vertical", u"Top") + Attribute(u"ss:WrapText", u"1") +
           u"/>\n";
    out += u"<Font" + Attribute(u"ss:FontName", u"Times New Roman") +
           Attribute(u"x:CharSet", u"204") + Attribute(u"x:Family", u"Roman") +
           Attribute(u"ss:Size", u"10") + u"/>\n";
    out += u"</Style>\n";
    for (const CellStyle& style : GetStyles()) {
        out += u"<Style" + Attribute(u"ss:ID", style.styleName) + u">\n";
        WriteAlignment(out, style);
        WriteInterior(out, style);
        WriteBorders(out, style);
        WriteFont(out, style);
        WriteNumberFormat(out, style);
        out += u"</Style>\n";
    }
    out += u"</Styles>\n";
    return out;
}

}  // namespace Converter::ExcelConverter
