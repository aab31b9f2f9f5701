/*
 * Maps a font dictionary to one of the FontClass values by reading names from it. ChooseFontClass
 * resolves the object to a dictionary and compares its Subtype; for Type0 it goes one level down
 * and lets the first descendant's Subtype decide. CreateFontResource takes the resolver for that
 * lookup from the context, and ClassName supplies the wording for its error text.
 */
#include "fonts/font_factory.h"

#include <stdexcept>
#include <string>

#include "colour/pdf_values.h"
#include "fonts/font_entries.h"
#include "fonts/font_resource.h"
#include "objects/pdf_objects.h"

namespace Core {

namespace {

const char* ClassName(FontClass chosen) {
    switch (chosen) {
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
    // Reached only by a value outside the enumerators, since each of them returns above.
    return "unknown";
}

}  // namespace

FontClass ChooseFontClass(PDFObject& fontObject, PDFObjectResolver& file) {
    PDFObjectDictionary* font = fontObject.Require<PDFObjectDictionary>(file);
    const std::string subtype = FontEntries::RequiredName(*font, file, "Subtype");
    if (subtype == "Type1" || subtype == "MMType1")
        return FontClass::kType1;
    if (subtype == "TrueType")
        return FontClass::kTrueType;
    if (subtype == "Type3")
        return FontClass::kType3;
    if (subtype == "Type0") {
        // Looked up only for Type0, so the other kinds may lack this entry.
        PDFObjectArray* descendants = FontEntries::Required<PDFObjectArray>(
            font->GetObject("DescendantFonts"), file, "DescendantFonts");
        // Only element 0 is consulted; further descendants have no influence on the class.
        PDFObjectDictionary* descendant = descendants->Get(0)->Require<PDFObjectDictionary>(file);
        const std::string kind = FontEntries::RequiredName(*descendant, file, "Subtype");
        if (kind == "CIDFontType0")
            return FontClass::kType0OverCIDFontType0;
        if (kind == "CIDFontType2")
            return FontClass::kType0OverCIDFontType2;
        throw std::runtime_error("Unknown Descendant Font");
    }
    // An unrecognised font Subtype is tolerated, unlike an unrecognised descendant: "type3" in
    // lower case fails each exact comparison and ends here as kType1.
    return FontClass::kType1;
}

std::shared_ptr<FontResource> CreateFontResource(ResourceContext* context, CFree_Type& /*freeType*/,
                                                 PDFObject* fontObject) {
    // Must precede the dereference in the ChooseFontClass call.
    if (fontObject == nullptr)
        throw std::runtime_error("Bad object type");
    const FontClass chosen = ChooseFontClass(*fontObject, PdfValues::FileOf(context));
    // Each font kind constructs its class here with the library: new T(freeType).
    switch (chosen) {
        case FontClass::kType1:
        case FontClass::kTrueType:
        case FontClass::kType3:
        case FontClass::kType0OverCIDFontType0:
        case FontClass::kType0OverCIDFontType2:
            break;
    }
    throw std::runtime_error(std::string("Font kind not available: ") + ClassName(chosen));
}

}  // namespace Core
