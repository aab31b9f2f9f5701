/*
 * Turns the cell styles gathered during a conversion into style sheet text, one rule a style in
 * the order the base class holds them, and writes it to a file. A style first asked for after the
 * writing is missing from that file.
 */
#include "convert/html/html_style_manager.h"

#include <exception>

#include "convert/converter_constants.h"
#include "convert/markup_text.h"
#include "convert/number_format.h"
#include "convert/utf16_file_writer.h"

namespace Converter::HtmlConverter {

namespace {

// A line is never drawn thinner.
constexpr float kThinnest = 0.01f;

std::u16string Rule(const CellStyle& style) {
    // The order is that of the border indexes, 0 left to 3 bottom, by which the table extractor
    // fills them.
    static const char16_t* const kSides[] = {u"left", u"top", u"right", u"bottom"};
    std::u16string rule = u"td." + style.styleName + u"{\r\n";
    for (size_t side = 0; side < 4; ++side) {
        const StyleBorder& border = style.styleBorders[side];
        if (!border.present)
            continue;
        // Zero, negative and NaN widths fail the comparison too and become 0.01.
        const float width = border.width > kThinnest ? border.width : kThinnest;
        rule += std::u16string(u"border-") + kSides[side] + u": " + FormatFixed(width, 4) +
                u"in solid " + FormatColour(border.colour) + u";\r\n";
    }
    if (style.hasFill)
        rule += u"background-color: " + FormatColour(style.fillColour) + u";\r\n";
    rule += u"}\r\n";
    return rule;
}

}  // namespace

std::u16string StyleManager::GetStylePrefix() const {
    return GetConverterConstants().htmlStylePrefix;
}

std::u16string StyleManager::StyleSheetText() const {
    std::u16string text = u"table {border-collapse: collapse;}\r\ntable td {padding: 0px}\r\n";
    for (const CellStyle& style : GetStyles())
        text += Rule(style);
    return text;
}

bool StyleManager::WriteStyleSheet(const std::filesystem::path& folder) const {
    const std::filesystem::path path = folder / "style.css";
    try {
        Utf16FileWriter file(path);
        file.Write(StyleSheetText());
        // Closing stays inside the try, so an error it throws also counts as a failed sheet.
        file.Close();
        return true;
    } catch (const std::exception&) {
        RemovePartialFile(path);
        return false;
    }
}

}  // namespace Converter::HtmlConverter
