#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/fonts/font_family_handle.h"

namespace Core {

class FontResource;
class SystemFontList;

// One style of one family: the document's font of that style, an installed file of it, or
// both.
struct FontHandle {
    // Empty when the style is known only from the document.
    std::string path;
    // Empty when the document has no font of the style yet.
    std::shared_ptr<FontResource> font;
};

// Families by name, byte for byte with a shorter prefix first, and for equal names by the
// kind of outlines, so that a family has separate entries for its TrueType and other faces.
struct FontFamilyLess {
    bool operator()(const FontFamilyHandle& a, const FontFamilyHandle& b) const {
        const int order = a.name.compare(b.name);
        return order != 0 ? order < 0 : a.kind < b.kind;
    }
};

// The four styles of a family, by style code (regular, bold, italic, bold italic); a missing
// style is empty.
using FontStyles = std::array<std::shared_ptr<FontHandle>, 4>;
using FontFamilyTable = std::map<FontFamilyHandle, FontStyles, FontFamilyLess>;

// What is known of a family's faces, by style code.
struct FamilyFaces {
    bool known = false;
    std::array<bool, 4> faces{};
};

// The families of the document's fonts (in the order given, later fonts of a family and style
// replacing earlier ones) merged with the installed files (later files replacing earlier
// paths). Fonts and files of a style outside 0 to 3 are left out.
FontFamilyTable BuildFontFamilyTable(const std::vector<std::shared_ptr<FontResource>>& fonts,
                                     const SystemFontList& installed);

}  // namespace Core
