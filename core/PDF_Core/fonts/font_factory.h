#pragma once

#include <cstdint>
#include <memory>

namespace Core {

class CFree_Type;
class FontResource;
class PDFObject;
class PDFObjectResolver;
class ResourceContext;

// The font classes a font dictionary can stand for.
enum class FontClass : int32_t {
    kType1 = 0,  // Type1, MMType1 and every /Subtype not named below
    kTrueType = 1,
    kType3 = 2,
    kType0OverCIDFontType0 = 3,  // Type0 whose first descendant is CIDFontType0
    kType0OverCIDFontType2 = 4,  // Type0 whose first descendant is CIDFontType2
};

// The class of a font object (a dictionary or a reference to one), chosen by exact comparison
// of /Subtype. Throws std::runtime_error "Bad object type" for anything but a dictionary,
// "Dictionary have not entry: Subtype" without /Subtype (in the font or its descendant),
// "Dictionary have not entry: DescendantFonts" for a Type0 font without descendants and
// "Unknown Descendant Font" for a descendant of another /Subtype; an empty /DescendantFonts
// array throws std::out_of_range.
FontClass ChooseFontClass(PDFObject& fontObject, PDFObjectResolver& file);

// A new, not yet loaded font of the class the object stands for, using the FreeType library of
// the calling repository, which loads it afterwards with the same object and context. Throws
// what ChooseFontClass throws.
std::shared_ptr<FontResource> CreateFontResource(ResourceContext* context, CFree_Type& freeType,
                                                 PDFObject* fontObject);

}  // namespace Core
