#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

namespace Core {
class CFree_Type;
class FreeTypeFace;
class SystemFontList;
}  // namespace Core

namespace Converter {

// How wide text comes out in an installed family, as a word processor sets it: the advances of
// its characters in the family's face of the style (the regular face when that style has none),
// without kerning. The converters fit a PDF's lines into the widths they had there when another
// family shows them. Faces are opened once and their advances kept; one per conversion, on its
// thread.
class FamilyTextWidths {
public:
    // `fonts` is not owned and outlives the widths; null knows no family.
    explicit FamilyTextWidths(const Core::SystemFontList* fonts);
    ~FamilyTextWidths();
    FamilyTextWidths(const FamilyTextWidths&) = delete;
    FamilyTextWidths& operator=(const FamilyTextWidths&) = delete;

    // The width of the text at a size of one point, in points; nothing when the family has no
    // face that opens. A character the face lacks counts as wide as its missing glyph.
    std::optional<float> Width(const std::u16string& family, bool bold, bool italic,
                               std::u16string_view text);

private:
    struct Face {
        std::shared_ptr<Core::FreeTypeFace> face;
        float unitsPerEm = 1000.0f;
        std::map<char32_t, float> advances;
    };

    Face* FindFace(const std::u16string& family, bool bold, bool italic);
    float Advance(Face& face, char32_t character);

    const Core::SystemFontList* fonts_;
    std::unique_ptr<Core::CFree_Type> freeType_;
    std::map<std::tuple<std::u16string, bool, bool>, std::optional<Face>> faces_;
};

}  // namespace Converter
