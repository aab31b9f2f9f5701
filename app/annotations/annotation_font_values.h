#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/panes/properties/property_values.h"
#include "engine/fonts/font_family_handle.h"

namespace Core {
class FontResource;
class Repository;
}  // namespace Core

// The Font and Font Modifier rows that the stamps and the form widgets publish: the families
// of the document's repository, the styles of the current family, and the rules that turn a
// choice into the owner's SetFont. Names pass between 8-bit and UTF-16 text through the
// process's global locale.
namespace AnnotationFontValues {

// The owner's own font change: the family (name and outline kind) and the style 0 to 3.
using SetFont = std::function<void(const Core::FontFamilyHandle& family, int32_t style)>;

// Every family of the repository in its order with its format tag; the current font's family
// chosen.
FontList ListFonts(Core::Repository& repository, Core::FontResource& font);
// The styles the current family has, in style order, named by their UI texts; the current
// font's style chosen (also when the family is unknown and the list empty).
EnumList ListStyles(Core::Repository& repository, Core::FontResource& font);
// The Font row's choice at the style currently chosen: a style the family lacks becomes its
// first style. A family the repository does not list calls SetFont only with
// `unknownFamilyToo` (the owner then gets the repository's default font). True when SetFont
// was called.
bool ApplyFontChoice(Core::Repository& repository, const FontList& choice, int32_t currentStyle,
                     bool unknownFamilyToo, const SetFont& setFont);
// The Font Modifier row's choice: the current family at the chosen style.
void ApplyStyleChoice(Core::FontResource& font, const EnumList& choice, const SetFont& setFont);

}  // namespace AnnotationFontValues
