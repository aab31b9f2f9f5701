#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>

namespace Graphics {

class CairoImage;
class Surface;

// A page is drawn as the peers draw it: onto a transparent backdrop, then flattened onto its
// paper, so that every blend mode composites with what the page holds beneath the paint and a
// paint on the bare page keeps its own colour (under Screen or Difference as under Normal). On
// opaque white paper such a paint would vanish or turn negative. Most pages set no such mode;
// they are drawn straight onto white, which gives the same pixels with less work, and drawn
// again over a transparent backdrop only when a paint asked for one (NeedsBackdrop).
namespace PaperBackdrop {

// The surface's pixels become transparent white, and its fills, strokes, text and images
// composite with every blend mode from then on.
void Clear(Surface& surface);

// Paints the paper under what the surface holds; the surface is opaque again.
void Flatten(Surface& surface, uint32_t paper = 0xFFFFFFFFu);

// Whether the surface's target was cleared by Clear and not flattened since, or is a vector
// page (a printer's or a file's, IsVector).
bool IsTransparent(cairo_surface_t* target);
bool IsTransparent(Surface& surface);

// A vector target (PDF, PostScript, SVG or a recording of one) keeps every blend mode in what
// it writes: the reader that draws it composites the page over a transparent backdrop as we
// do, and a mode it cannot write the drawing library draws there as an image of its own. Its
// paints need no backdrop from us and its pixels cannot be read back.
bool IsVector(cairo_surface_t* target);

// On opaque paper only the blend modes whose result over white is the paint's own colour
// (Multiply, Darken) blend; a paint under any other mode paints as Normal and records that the
// surface needed a transparent backdrop, which NeedsBackdrop answers (and forgets).
bool ComposesOverWhite(int32_t mode);
void NoteBackdropNeeded(cairo_surface_t* target);
bool NeedsBackdrop(Surface& surface);

// Draws a page onto an opaque image of its size: `draw` paints onto a surface over the image
// cleared to white and, when a paint needed a transparent backdrop, again onto a transparent
// one that is then flattened onto the white image.
void DrawOnto(CairoImage& image, const std::function<void(Surface&)>& draw);

// The surface blend mode number that paints under what the surface holds (the modes a page
// sets are 0 to 15); for Flatten only.
inline constexpr int32_t kUnderThePage = 1000;

}  // namespace PaperBackdrop

}  // namespace Graphics
