#include "platform/fonts/text_extent.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/fonts/installed_fonts.h"

namespace Platform {

struct TextExtentMeasurer::Library {
    FT_Library library = nullptr;
    ~Library() {
        if (library != nullptr)
            FT_Done_FreeType(library);
    }
};

struct TextExtentMeasurer::Face {
    FT_Face face = nullptr;
    ~Face() {
        if (face != nullptr)
            FT_Done_Face(face);
    }
};

TextExtentMeasurer::TextExtentMeasurer() : library_(std::make_unique<Library>()) {
    if (FT_Init_FreeType(&library_->library) != 0)
        library_->library = nullptr;
}

TextExtentMeasurer::~TextExtentMeasurer() {
    // The faces go before the library that made them.
    faces_.clear();
}

TextExtentMeasurer::Face* TextExtentMeasurer::FaceFor(const std::string& family, int pixelHeight) {
    if (library_->library == nullptr || pixelHeight <= 0)
        return nullptr;
    auto file = files_.find(family);
    if (file == files_.end()) {
        const std::optional<InstalledFont> match = MatchFont(family, false, false);
        file = files_.emplace(family, match ? match->path : std::string()).first;
    }
    if (file->second.empty())
        return nullptr;
    const std::pair<std::string, int> key(file->second, pixelHeight);
    auto found = faces_.find(key);
    if (found != faces_.end())
        return found->second.get();
    auto face = std::make_unique<Face>();
    if (FT_New_Face(library_->library, file->second.c_str(), 0, &face->face) != 0) {
        face->face = nullptr;
        return nullptr;
    }
    if (FT_Set_Pixel_Sizes(face->face, 0, static_cast<FT_UInt>(pixelHeight)) != 0)
        return nullptr;
    return faces_.emplace(key, std::move(face)).first->second.get();
}

bool TextExtentMeasurer::MeasureText(const std::string& family, int pixelHeight,
                                     std::u16string_view text, int64_t& width) {
    width = 0;
    // Text under one pixel high takes no room; the screen's font mapper takes such a height as
    // its default rather than refusing it.
    if (pixelHeight <= 0)
        return library_->library != nullptr;
    Face* face = FaceFor(family, pixelHeight);
    if (face == nullptr)
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t character = text[i];
        // A surrogate pair is one character.
        if (character >= 0xD800 && character < 0xDC00 && i + 1 < text.size() &&
            text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            character = 0x10000 + ((character - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        const FT_UInt glyph = FT_Get_Char_Index(face->face, character);
        if (FT_Load_Glyph(face->face, glyph, FT_LOAD_DEFAULT) != 0)
            return false;
        // Hinted advances are whole pixels already; the rounding keeps unhinted ones so.
        width += (face->face->glyph->advance.x + 32) >> 6;
    }
    return true;
}

}  // namespace Platform
