/*
 * Reads a font's style code off the end of its name by testing the words of one shared suffix
 * table, built on first use.
 */
#include "engine/fonts/font_style_names.h"

#include "engine/fonts/font_family_handle.h"

namespace Core {

const StyleSuffixTable& StyleSuffixes() {
    static const StyleSuffixTable table{
        {"BoldItalic", kStyleBoldItalic}, {"BoldOblique", kStyleBoldItalic},
        {"Italic", kStyleItalic},         {"It", kStyleItalic},
        {"Oblique", kStyleItalic},        {"Bold", kStyleBold},
        {"Regular", kStyleRegular},
    };
    return table;
}

int32_t GetStyleFromName(std::string_view name) {
    if (name.empty())
        return kStyleRegular;
    for (const auto& [suffix, style] : StyleSuffixes()) {
        // "Arial,BoldOblique" fails "Bold" and "BoldItalic" and returns at "BoldOblique";
        // "Oblique" is not reached.
        if (name.ends_with(suffix))
            return style;
    }
    return kStyleRegular;
}

}  // namespace Core
