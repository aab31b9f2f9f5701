/*
 * Turns a family name, weight and slant into a cairo font face, asking the shared face cache first
 * and fontconfig on a miss. A face found by fontconfig is put in the cache for later fonts; a
 * failure leaves face_ null and sets the status.
 */
#include "engine/render/graphics/cairo_font.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>

#include "engine/render/graphics/font_face_cache.h"
#include "platform/utf8/utf8.h"

namespace Graphics {

CairoFont::CairoFont(const std::u16string& family, float size)
    : CairoFont(family, size, 400, false) {}

CairoFont::CairoFont(const std::u16string& family, float size, int weight, bool italic)
    : family_(family), size_(size), weight_(weight), italic_(italic) {
    std::string name;
    Platform::Utf8::Encode(family, name);
    FontFaceCache& faces = FontFaceCache::Instance();
    // Size is not part of the key, so fonts differing just in size share an entry.
    if (cairo_font_face_t* kept = faces.Find(name, weight, italic)) {
        face_ = kept;
        return;
    }
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr) {
        status_ = CAIRO_STATUS_NO_MEMORY;
        return;
    }
    if (!name.empty()) {
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    }
    // Out-of-range weights are clamped for matching, 1200 to 1000 for example, while weight_ keeps
    // the requested number.
    FcPatternAddInteger(
        pattern, FC_WEIGHT,
        weight == 400 ? FC_WEIGHT_REGULAR : FcWeightFromOpenType(std::clamp(weight, 1, 1000)));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Both substitutions must run before FcFontMatch, which expects a completed pattern.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr) {
        status_ = CAIRO_STATUS_FONT_TYPE_MISMATCH;
        return;
    }
    cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(match);
    FcPatternDestroy(match);
    // Cairo reports failure through an error face rather than null, so the status decides.
    status_ = cairo_font_face_status(face);
    if (status_ != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(face);
        return;
    }
    face_ = face;
    faces.Keep(name, weight, italic, face);
}

CairoFont::~CairoFont() {
    if (face_ != nullptr) {
        cairo_font_face_destroy(face_);
    }
}

}  // namespace Graphics
