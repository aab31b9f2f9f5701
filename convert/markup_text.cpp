/*
 * Text is made fit for markup one UTF-16 unit at a time. XmlCharacters removes what markup cannot
 * carry, AsciiMarkup turns the rest beyond ASCII into decimal references, and FormatColour writes
 * a colour value. The first two look one unit ahead, so that a surrogate pair is handled as one
 * character.
 */
#include "convert/markup_text.h"

namespace Converter {

std::u16string XmlCharacters(const std::u16string& text) {
    std::u16string kept;
    kept.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit < 0x20 && unit != u'\t' && unit != u'\n' && unit != u'\r')
            continue;
        if (unit == 0xFFFE || unit == 0xFFFF)
            continue;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            // A high surrogate stays only with its low one.
            if (i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
                // Both units are taken here and the index moves past the low one, which the check
                // for lone low surrogates would otherwise drop.
                kept.push_back(unit);
                kept.push_back(text[++i]);
            }
            continue;
        }
        if (unit >= 0xDC00 && unit <= 0xDFFF)
            continue;
        kept.push_back(unit);
    }
    return kept;
}

std::u16string AsciiMarkup(std::u16string_view markup) {
    std::u16string out;
    out.reserve(markup.size());
    for (size_t i = 0; i < markup.size(); ++i) {
        const char16_t unit = markup[i];
        if (unit < 0x80) {
            out.push_back(unit);
            continue;
        }
        // A pair becomes one reference: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600,
        // written as "&#128512;".
        uint32_t point = unit;
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < markup.size() && markup[i + 1] >= 0xDC00 &&
            markup[i + 1] <= 0xDFFF)
            point = 0x10000 + ((point - 0xD800) << 10) + (markup[++i] - 0xDC00);
        out += u"&#";
        for (const char c : std::to_string(point))
            out.push_back(static_cast<char16_t>(c));
        out.push_back(u';');
    }
    return out;
}

std::u16string FormatColour(uint32_t colour) {
    static const char16_t kDigits[] = u"0123456789abcdef";
    std::u16string text = u"#";
    // From the highest digit down, with leading zeros kept: 0x12AB gives "#0012ab".
    for (int shift = 20; shift >= 0; shift -= 4)
        text.push_back(kDigits[(colour >> shift) & 0xF]);
    return text;
}

}  // namespace Converter
