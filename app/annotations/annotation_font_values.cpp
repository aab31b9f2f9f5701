/*
 * Builds the lists for the font and style rows and turns a choice back into one call of the
 * owner's setFont. The list functions read the repository and the current font; the apply
 * functions leave the change itself to setFont. A family is looked up by name and kind together,
 * so both travel through the list, as text and tag.
 */
#include "app/annotations/annotation_font_values.h"

#include <locale>

#include "common/localization/localization.h"
#include "common/strings/string_helpers.h"
#include "engine/fonts/font_resource.h"
#include "engine/page/resources/font_family.h"
#include "engine/page/resources/repository.h"

namespace AnnotationFontValues {

namespace {

// Indexed by style number 0 to 3, the same numbers HasStyle takes.
constexpr uint32_t kStyleTexts[4] = {6847, 60420, 60421, 6850};

std::u16string Widen(const std::string& text) {
    return StringHelpers::WidenByLocale(text, std::locale());
}

}  // namespace

FontList ListFonts(Core::Repository& repository, Core::FontResource& font) {
    FontList list;
    for (const auto& [family, styles] : repository.GetFontFamilies())
        list.families.emplace_back(Widen(family.name), family.kind);
    const Core::FontFamilyHandle current = font.GetName();
    list.selected = Widen(current.name);
    list.selectedTag = current.kind;
    return list;
}

EnumList ListStyles(Core::Repository& repository, Core::FontResource& font) {
    EnumList list;
    Core::FontStyles styles;
    if (repository.FindFontFamily(font.GetName(), styles)) {
        const Core::FontFamily family(styles);
        for (int32_t style = 0; style < 4; ++style) {
            // The key is the style number, not the position: a family with styles 1 and 2 gets the
            // keys 1 and 2.
            if (family.HasStyle(style))
                list.choices.emplace(style, Localization::LoadText(kStyleTexts[style]));
        }
    }
    // Set outside the lookup, so the value may have no entry in choices.
    list.value = font.GetStyle();
    return list;
}

bool ApplyFontChoice(Core::Repository& repository, const FontList& choice, int32_t currentStyle,
                     bool unknownFamilyToo, const SetFont& setFont) {
    const Core::FontFamilyHandle family{
        StringHelpers::NarrowByLocale(choice.selected, '?', std::locale()), choice.selectedTag};
    int32_t style = currentStyle;
    Core::FontStyles styles;
    if (repository.FindFontFamily(family, styles)) {
        const Core::FontFamily found(styles);
        // A style outside the four (a mixed font) counts as one the family lacks.
        if (style < 0 || style > 3 || !found.HasStyle(style))
            style = found.GetFirstStyle();
    } else if (!unknownFamilyToo) {
        return false;
    }
    // For an unlisted family the current style goes on unchanged, as there are no styles to
    // correct it against.
    setFont(family, style);
    return true;
}

void ApplyStyleChoice(Core::FontResource& font, const EnumList& choice, const SetFont& setFont) {
    setFont(font.GetName(), choice.value);
}

}  // namespace AnnotationFontValues
