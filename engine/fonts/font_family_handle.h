#pragma once

#include <cstdint>
#include <string>

namespace Core {

// Kinds of outlines behind a font family.
inline constexpr int32_t kFamilyKindType1 = 0;     // Type 1 and CFF outlines
inline constexpr int32_t kFamilyKindTrueType = 1;  // TrueType outlines
inline constexpr int32_t kFamilyKindType3 = 2;     // Type 3 glyph procedures

// Style codes of a font.
inline constexpr int32_t kStyleMixed = -1;
inline constexpr int32_t kStyleRegular = 0;
inline constexpr int32_t kStyleBold = 1;
inline constexpr int32_t kStyleItalic = 2;
inline constexpr int32_t kStyleBoldItalic = 3;

// A font family: its name as the font reports it and the kind of its outlines.
struct FontFamilyHandle {
    std::string name;
    int32_t kind = kFamilyKindType1;

    // Kind first, then the names byte for byte.
    friend bool operator==(const FontFamilyHandle& a, const FontFamilyHandle& b) {
        return a.kind == b.kind && a.name == b.name;
    }
};

}  // namespace Core
