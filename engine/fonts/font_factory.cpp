/*
 * Picks the class of a font object and has the matching constructor make the font. The /Subtype
 * decides, and for a Type0 font the /Subtype of its first descendant decides further; the
 * resulting FontClass then indexes the table of makers passed in. The font comes back unloaded, so
 * the caller has to load it before measuring or drawing with it.
 */
#include "engine/fonts/font_factory.h"

#include <stdexcept>
#include <string>

#include "engine/fonts/font_entries.h"
#include "engine/fonts/font_resource.h"
#include "engine/render/colour/pdf_values.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {

const char* FontClassName(FontClass fontClass) {
    switch (fontClass) {
        case FontClass::kType1:
            return "Type1";
        case FontClass::kTrueType:
            return "TrueType";
        case FontClass::kType3:
            return "Type3";
        case FontClass::kType0OverCIDFontType0:
            return "Type0 over CIDFontType0";
        case FontClass::kType0OverCIDFontType2:
            return "Type0 over CIDFontType2";
    }
    // Reached only by a value outside the enumeration, such as one cast from an integer.
    return "unknown";
}

FontClass ChooseFontClass(PDFObject& fontObject, PDFObjectResolver& file) {
    PDFObjectDictionary* font = fontObject.Require<PDFObjectDictionary>(file);
    const std::string subtype = FontEntries::RequiredName(*font, file, "Subtype");
    if (subtype == "Type1" || subtype == "MMType1")
        return FontClass::kType1;
    if (subtype == "TrueType")
        return FontClass::kTrueType;
    if (subtype == "Type3")
        return FontClass::kType3;
    // Only element 0 is read: [<< /Subtype /CIDFontType2 >> << >>] gives kType0OverCIDFontType2
    // although the second dictionary has no /Subtype.
    if (subtype == "Type0") {
        PDFObjectArray* descendants = FontEntries::Required<PDFObjectArray>(
            font->GetObject("DescendantFonts"), file, "DescendantFonts");
        PDFObjectDictionary* descendant = descendants->Get(0)->Require<PDFObjectDictionary>(file);
        const std::string kind = FontEntries::RequiredName(*descendant, file, "Subtype");
        if (kind == "CIDFontType0")
            return FontClass::kType0OverCIDFontType0;
        if (kind == "CIDFontType2")
            return FontClass::kType0OverCIDFontType2;
        throw std::runtime_error("Unknown Descendant Font");
    }
    // Unlike an unknown descendant, an unknown /Subtype is no error: /OpenType or /truetype ends
    // here.
    return FontClass::kType1;
}

std::shared_ptr<FontResource> CreateFontResource(ResourceContext* context, CFree_Type& freeType,
                                                 PDFObject* fontObject, const FontMakers& makers) {
    // Must come before the dereference below.
    if (fontObject == nullptr)
        throw std::runtime_error("Bad object type");
    const FontClass chosen = ChooseFontClass(*fontObject, PdfValues::FileOf(context));
    const FontMakers::Maker maker = makers.Get(chosen);
    if (maker == nullptr)
        throw std::runtime_error(std::string("Font kind not available: ") + FontClassName(chosen));
    return maker(freeType);
}

}  // namespace Core
