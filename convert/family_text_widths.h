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
    // face that opens. A family that is not installed is the one the system draws in its place;
    // a character the face lacks is as wide as in the installed font the system draws it with
    // instead (as word processors fall back), else as its missing glyph.
    std::optional<float> Width(const std::u16string& family, bool bold, bool italic,
                               std::u16string_view text);

    // The family to name for the text so that a word processor draws each of its characters
    // that shows: the family itself when the face it is set in has them all (or when no
    // installed family does), else the first family fontconfig sorts in its place whose face of
    // the style has every one. A word processor falls back glyph by glyph only within the one
    // font it finds for a run's first missing character, and draws nothing for the rest (a
    // formula's italic pi beside an italic i).
    std::u16string FamilyHolding(const std::u16string& family, bool bold, bool italic,
                                 std::u16string_view text);

private:
    struct Face {
        std::shared_ptr<Core::FreeTypeFace> face;
        float unitsPerEm = 1000.0f;
        std::map<char32_t, float> advances;
        std::string family;
        bool bold = false;
        bool italic = false;
    };

    Face* FindFace(const std::u16string& family, bool bold, bool italic);
    std::optional<Face> OpenFace(const std::string& path);
    // FreeType's name of the file's format ("TrueType", "CFF", "Type 1"); empty when it does not
    // open.
    std::string FormatOf(const std::string& path);
    // The advance of the glyph of the character in the face, in ems; nothing when it has none.
    std::optional<float> GlyphAdvance(Face& face, char32_t character);
    float Advance(Face& face, char32_t character);

    const Core::SystemFontList* fonts_;
    std::unique_ptr<Core::CFree_Type> freeType_;
    std::map<std::tuple<std::u16string, bool, bool>, std::optional<Face>> faces_;
    std::map<std::string, std::string> formats_;
    // The family each family, style and set of missing characters is named as.
    std::map<std::tuple<std::u16string, bool, bool, std::u32string>, std::u16string> holders_;
    // Faces the system falls back to, by file.
    std::map<std::string, std::optional<Face>> fallbacks_;
};

}  // namespace Converter
