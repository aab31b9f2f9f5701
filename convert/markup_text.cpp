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

std::u16string FormatColour(uint32_t colour) {
    static const char16_t kDigits[] = u"0123456789abcdef";
    std::u16string text = u"#";
    for (int shift = 20; shift >= 0; shift -= 4)
        text.push_back(kDigits[(colour >> shift) & 0xF]);
    return text;
}

}  // namespace Converter
