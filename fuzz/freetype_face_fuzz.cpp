// Opens arbitrary bytes as a font program from memory and reads what the fonts read of a face:
// names, metrics, encodings, charmaps, advances and outlines.
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "engine/fonts/free_type.h"
#include "engine/fonts/free_type_face.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16))
        return 0;
    Core::CFree_Type library;
    const auto face = library.OpenMemoryFace(data, size);
    if (!face)
        return 0;
    (void)face->FaceKind();
    (void)face->FontBBox();
    (void)face->Ascender();
    (void)face->Descender();
    const int32_t glyphs = face->GlyphCount() < 64 ? face->GlyphCount() : 64;
    for (int32_t glyph = 0; glyph < glyphs; ++glyph) {
        (void)face->GlyphOutline(static_cast<uint32_t>(glyph));
        (void)face->GlyphAdvance(static_cast<uint32_t>(glyph));
        (void)face->GlyphName(static_cast<uint32_t>(glyph));
    }
    (void)face->BuiltInEncoding();
    try {
        (void)face->UnicodeToGlyph();
    } catch (const std::runtime_error&) {
        // A charmap without a converter.
    }
    for (int32_t index = 0; index < face->CharmapCount() && index < 8; ++index)
        (void)face->CharmapCodes(index);
    face->SelectUnicodeCharmap();
    (void)face->CharIndex('A');
    (void)face->GlyphIndexByName("A");
    return 0;
}
