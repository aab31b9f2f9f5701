#pragma once

#include <cairo.h>

#include <memory>

#include "engine/render/graphics/path.h"

namespace Graphics {

// A font whose glyphs are the outlines drawn through it, numbered as they first come. On a PDF
// or PostScript target each outline is written once, as a glyph of a Type 3 font, and every
// character that shows it is one glyph reference: written as a path per character, a page of
// text costs its outlines over and over, in size and in the time to write and compress them.
//
// The outlines live with the cairo font face, which the target keeps for as long as it writes
// the page (also after this object is gone).
class VectorGlyphFont {
public:
    VectorGlyphFont();
    ~VectorGlyphFont();
    VectorGlyphFont(const VectorGlyphFont&) = delete;
    VectorGlyphFont& operator=(const VectorGlyphFont&) = delete;

    // Null when cairo could not make the face.
    cairo_font_face_t* Face() const noexcept { return face_; }

    // A glyph of the font: its number, and the scale from the outline's units to the glyph's.
    // The font matrix of the text is divided by `scale`.
    struct Glyph {
        unsigned long number = 0;
        double scale = 1.0;
    };

    // The glyph of the outline, given a number on its first use. Outlines are told apart by
    // identity: a font's outlines are shared, so one glyph shape is one glyph. Cairo draws a
    // glyph faithfully only with coordinates of about one unit: the outline is scaled by a
    // power of 16 that brings its largest coordinate between 1/16 and 1, so that most glyphs
    // of a font share one scale, and so one font matrix.
    Glyph GlyphOf(const std::shared_ptr<const Path>& outline);

    // The outlines by number, kept with the face.
    struct Outlines;

private:
    cairo_font_face_t* face_ = nullptr;
    Outlines* outlines_ = nullptr;  // Owned by the face.
};

}  // namespace Graphics
