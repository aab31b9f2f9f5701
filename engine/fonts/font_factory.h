#pragma once

#include <array>
#include <cstddef>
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
inline constexpr size_t kFontClassCount = 5;

// "Type1", "TrueType", "Type3", "Type0 over CIDFontType0" or "Type0 over CIDFontType2".
const char* FontClassName(FontClass fontClass);

// The constructors of the font classes: each makes a new, unloaded font of its class that
// opens its faces through the given library. A class without a constructor is not available.
// The classes that stand above the font library (they draw through page content) join the
// engine's table in the resource factory of the document that knows them.
struct FontMakers {
    using Maker = std::shared_ptr<FontResource> (*)(CFree_Type& freeType);

    std::array<Maker, kFontClassCount> makers{};

    Maker Get(FontClass fontClass) const { return makers[static_cast<size_t>(fontClass)]; }
    FontMakers& Set(FontClass fontClass, Maker maker) {
        makers[static_cast<size_t>(fontClass)] = maker;
        return *this;
    }
};

// The font classes of the font library. Built on first use, read-only afterwards.
const FontMakers& EngineFontMakers();

// The class of a font object (a dictionary or a reference to one), chosen by exact comparison
// of /Subtype. Throws std::runtime_error "Bad object type" for anything but a dictionary,
// "Dictionary have not entry: Subtype" without /Subtype (in the font or its descendant),
// "Dictionary have not entry: DescendantFonts" for a Type0 font without descendants and
// "Unknown Descendant Font" for a descendant of another /Subtype; an empty /DescendantFonts
// array throws std::out_of_range.
FontClass ChooseFontClass(PDFObject& fontObject, PDFObjectResolver& file);

// A new, not yet loaded font of the class the object stands for, made with the FreeType
// library of the calling repository, which loads it afterwards with the same object and
// context. Throws what ChooseFontClass throws, and std::runtime_error "Font kind not
// available: " followed by the class name when `makers` has no constructor for the class.
std::shared_ptr<FontResource> CreateFontResource(ResourceContext* context, CFree_Type& freeType,
                                                 PDFObject* fontObject,
                                                 const FontMakers& makers = EngineFontMakers());

}  // namespace Core
