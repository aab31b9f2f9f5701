#include "convert/family_text_widths.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_FONT_FORMATS_H

#include <algorithm>
#include <exception>

#include "common/strings/string_helpers.h"
#include "engine/base/runtime/critical_section.h"
#include "engine/fonts/font_family_handle.h"
#include "engine/fonts/free_type.h"
#include "engine/fonts/free_type_face.h"
#include "engine/fonts/system_font_list.h"
#include "platform/fonts/installed_fonts.h"

namespace Converter {

FamilyTextWidths::FamilyTextWidths(const Core::SystemFontList* fonts) : fonts_(fonts) {}

std::string FamilyTextWidths::FormatOf(const std::string& path) {
    if (const auto known = formats_.find(path); known != formats_.end())
        return known->second;
    std::string format;
    if (const std::optional<Face> face = OpenFace(path)) {
        Core::Locker lock(Core::FreeTypeFace::FaceLock());
        if (const char* name = FT_Get_Font_Format(face->face->GetFace()))
            format = name;
    }
    return formats_.emplace(path, std::move(format)).first->second;
}

FamilyTextWidths::~FamilyTextWidths() = default;

FamilyTextWidths::Face* FamilyTextWidths::FindFace(const std::u16string& family, bool bold,
                                                   bool italic) {
    const auto key = std::make_tuple(family, bold, italic);
    if (const auto known = faces_.find(key); known != faces_.end())
        return known->second ? &*known->second : nullptr;
    std::optional<Face>& made = faces_[key];
    if (fonts_ == nullptr)
        return nullptr;
    const std::string name = StringHelpers::ToNarrow(family, '?');
    const int32_t style = bold && italic ? Core::kStyleBoldItalic
                          : bold         ? Core::kStyleBold
                          : italic       ? Core::kStyleItalic
                                         : Core::kStyleRegular;
    // The word processor reads no Type 1 files: a family installed only as such is set in the
    // font fontconfig sorts next, as it is for a family the system lacks.
    const auto drawn = [&](const Core::SystemFontEntry& at) {
        return !Platform::IsType1Format(FormatOf(at.path));
    };
    auto entry = fonts_->end();
    for (auto at = fonts_->begin(); at != fonts_->end(); ++at) {
        if (at->familyName == name && at->style == style && drawn(*at)) {
            entry = at;
            break;
        }
    }
    // Without a face of the style the word processor makes one from the regular face, whose
    // advances it keeps.
    for (auto at = fonts_->begin(); entry == fonts_->end() && at != fonts_->end(); ++at) {
        if (at->familyName == name && at->style == Core::kStyleRegular && drawn(*at))
            entry = at;
    }
    for (auto at = fonts_->begin(); entry == fonts_->end() && at != fonts_->end(); ++at) {
        if (at->familyName == name && drawn(*at))
            entry = at;
    }
    std::string path;
    if (entry != fonts_->end()) {
        path = entry->path;
    } else if (const auto substitute =
                   Platform::MatchFont(name, bold, italic, Platform::Type1Files::kPassedOver)) {
        // A family the system lacks ("Times New Roman") is set in the one it substitutes.
        path = substitute->path;
    }
    if (path.empty())
        return nullptr;
    made = OpenFace(path);
    if (!made)
        return nullptr;
    made->family = name;
    made->bold = bold;
    made->italic = italic;
    return &*made;
}

std::optional<FamilyTextWidths::Face> FamilyTextWidths::OpenFace(const std::string& path) {
    try {
        if (freeType_ == nullptr)
            freeType_ = std::make_unique<Core::CFree_Type>();
        std::shared_ptr<Core::FreeTypeFace> face = freeType_->OpenFace(path);
        if (face == nullptr || face->UnitsPerEm() == 0)
            return std::nullopt;
        // The full Unicode table where the face has one: characters beyond the first plane (a
        // formula's italic letters) are in no other.
        Core::Locker lock(Core::FreeTypeFace::FaceLock());
        if (FT_Select_Charmap(face->GetFace(), FT_ENCODING_UNICODE) != 0 &&
            face->HasUnicodeCharmap())
            face->SelectUnicodeCharmap();
        const auto unitsPerEm = static_cast<float>(face->UnitsPerEm());
        return Face{std::move(face), unitsPerEm, {}, {}, false, false};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

namespace {

// The advance of a glyph of the face in ems; 0 when it does not load.
float LoadedAdvance(const FT_Face record, FT_UInt glyph, float unitsPerEm) {
    return FT_Load_Glyph(record, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0 &&
                   record->glyph != nullptr
               ? static_cast<float>(record->glyph->advance.x) / unitsPerEm
               : 0.0f;
}

}  // namespace

std::optional<float> FamilyTextWidths::GlyphAdvance(Face& face, char32_t character) {
    Core::Locker lock(Core::FreeTypeFace::FaceLock());
    const FT_Face record = face.face->GetFace();
    const FT_UInt glyph = FT_Get_Char_Index(record, character);
    if (glyph == 0)
        return std::nullopt;
    return LoadedAdvance(record, glyph, face.unitsPerEm);
}

float FamilyTextWidths::Advance(Face& face, char32_t character) {
    if (const auto known = face.advances.find(character); known != face.advances.end())
        return known->second;
    std::optional<float> advance = GlyphAdvance(face, character);
    // Spaces and controls have no glyph of their own in many faces; only characters that show
    // are taken from another font.
    if (!advance && character > 0x20) {
        if (const auto other =
                Platform::MatchFontFor(character, face.family, face.bold, face.italic,
                                       Platform::Type1Files::kPassedOver)) {
            auto fallback = fallbacks_.find(other->path);
            if (fallback == fallbacks_.end())
                fallback = fallbacks_.emplace(other->path, OpenFace(other->path)).first;
            if (fallback->second)
                advance = GlyphAdvance(*fallback->second, character);
        }
    }
    if (!advance) {
        // The missing glyph, as the word processor draws a character no font has.
        Core::Locker lock(Core::FreeTypeFace::FaceLock());
        advance = LoadedAdvance(face.face->GetFace(), 0, face.unitsPerEm);
    }
    face.advances.emplace(character, *advance);
    return *advance;
}

namespace {

// The characters of UTF-16 text, surrogate pairs joined.
std::u32string CodePoints(std::u16string_view text) {
    std::u32string points;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t character = text[i];
        if (character >= 0xD800 && character <= 0xDBFF && i + 1 < text.size() &&
            text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            character = 0x10000 + ((character - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        points.push_back(character);
    }
    return points;
}

// Spaces and controls show no glyph; the private codes belong to the symbol font that names
// them.
bool Shows(char32_t character) {
    return character > 0x20 && !(character >= 0x7F && character <= 0xA0) &&
           !(character >= 0xE000 && character <= 0xF8FF);
}

}  // namespace

std::u16string FamilyTextWidths::FamilyHolding(const std::u16string& family, bool bold, bool italic,
                                               std::u16string_view text) {
    Face* face = FindFace(family, bold, italic);
    if (face == nullptr)
        return family;
    std::u32string shown;
    std::u32string missing;
    for (const char32_t character : CodePoints(text)) {
        if (!Shows(character) || shown.find(character) != std::u32string::npos)
            continue;
        shown.push_back(character);
        if (!GlyphAdvance(*face, character))
            missing.push_back(character);
    }
    if (missing.empty())
        return family;
    const auto key = std::make_tuple(family, bold, italic, missing);
    if (const auto known = holders_.find(key); known != holders_.end())
        return known->second;
    std::u16string holder = family;
    for (const Platform::InstalledFont& font : Platform::FontsHolding(
             missing, face->family, bold, italic, Platform::Type1Files::kPassedOver)) {
        // The word processor sets the family in its face of the style, which need not be the
        // file fontconfig sorted (an italic file holds the italic letters its regular lacks).
        const std::u16string name = StringHelpers::ToWide(font.family);
        Face* other = FindFace(name, bold, italic);
        if (other != nullptr && std::all_of(shown.begin(), shown.end(), [&](char32_t character) {
                return GlyphAdvance(*other, character).has_value();
            })) {
            holder = name;
            break;
        }
    }
    return holders_.emplace(key, holder).first->second;
}

std::optional<float> FamilyTextWidths::Width(const std::u16string& family, bool bold, bool italic,
                                             std::u16string_view text) {
    Face* face = FindFace(family, bold, italic);
    if (face == nullptr)
        return std::nullopt;
    float width = 0.0f;
    for (const char32_t character : CodePoints(text))
        width += Advance(*face, character);
    return width;
}

}  // namespace Converter
