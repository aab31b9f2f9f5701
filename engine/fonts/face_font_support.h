#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/fonts/font_family_handle.h"
#include "engine/fonts/simple_glyphs_widths.h"
#include "engine/fonts/standard_encodings.h"
#include "engine/render/graphics/surface.h"

namespace Math {
class Matrix;
}

namespace Core {

class CFree_Type;
class FreeTypeFace;
struct FontDescription;
struct GlyphRun;
struct StandardFontMetrics;

// What the simple fonts drawn from a FreeType face (Type 1 and TrueType) do the same way: their
// name and style, the standard substitute face, the widths of a standard face and the drawing
// of a text run.
namespace FaceFonts {

// A style code from FreeType's bold and italic style flags.
int32_t StyleOfFlags(long styleFlags);

// The style of a font: its face's flags, else the style word its font name ends in, else, when
// the face stands in for a missing program, the style word of the face's styled name.
int32_t StyleOf(const FreeTypeFace* face, const FontDescription* description,
                int32_t programSource);

// Whether the whole name is a subset tag of six capitals, "+" and at least one more character.
bool HasSubsetTag(std::string_view name);

// Fills an empty cached name with the description's family name (its font name when that is
// empty) and drops a subset tag from it; returns the cached name with the kind.
FontFamilyHandle NameOf(std::string& cachedName, const FontDescription* description, int32_t kind);

// The Times (serif) or Helvetica program of the style, opened in place; the bytes belong to the
// standard table and outlive every face.
std::shared_ptr<FreeTypeFace> OpenStandardSubstitute(CFree_Type& freeType, bool serif,
                                                     int32_t style);

// 256 widths from code 0 in glyph space: the standard face's width of each code's glyph name,
// else the description's missing width.
SimpleGlyphsWidths StandardWidths(const StandardFontMetrics& standard, const EncodingMap& encoding,
                                  const FontDescription* description);

// y of (0, top or bottom of the face's box) through the font matrix; 0 without a face.
float FaceBoxExtent(const FreeTypeFace* face, const Math::Matrix& fontMatrix, bool top);

// The outlines a font has drawn, by glyph, as the face gives them (1000 units per em). Loading
// an outline from a program costs microseconds, and a page draws the same few glyphs again and
// again. Safe for the threads that draw one font at once; a new face empties it.
class GlyphOutlineCache {
public:
    // Null for a glyph without contours, or without a face.
    std::shared_ptr<const Graphics::Path> Outline(const std::shared_ptr<FreeTypeFace>& face,
                                                  uint32_t glyph);

private:
    std::mutex mutex_;
    std::weak_ptr<FreeTypeFace> face_;
    std::unordered_map<uint32_t, std::shared_ptr<const Graphics::Path>> outlines_;
};

// The run's glyph outlines, each with its matrix from glyph space (1000 units per em) to text
// space (before the run's matrix); none without a face.
std::vector<Graphics::PlacedGlyph> PlaceGlyphs(const GlyphRun& run,
                                               const std::shared_ptr<FreeTypeFace>& face,
                                               GlyphOutlineCache& outlines);

// One winding-filled path of the run's glyph outlines in text space (before the run's
// matrix); null without a face.
std::shared_ptr<Graphics::Path> RunOutline(const GlyphRun& run,
                                           const std::shared_ptr<FreeTypeFace>& face,
                                           GlyphOutlineCache& outlines);

// RunOutline under the run's matrix, in the space DrawRun paints in: what text in a clipping
// render mode clips to.
std::shared_ptr<Graphics::Path> PlacedRunOutline(const GlyphRun& run,
                                                 const std::shared_ptr<FreeTypeFace>& face,
                                                 GlyphOutlineCache& outlines);

// The run's glyphs, filled one by one, stroked as one winding-filled path, or both, as the
// render mode (modulo 4) says, under the run's matrix. Draws nothing without a face.
void DrawRun(Graphics::Surface& surface, const GlyphRun& run,
             const std::shared_ptr<FreeTypeFace>& face, GlyphOutlineCache& outlines);

}  // namespace FaceFonts
}  // namespace Core
