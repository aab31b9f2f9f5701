/*
 * Works out names, styles and widths for fonts drawn from a FreeType face, and turns text runs
 * into painted glyphs or outline paths. For drawing, PlaceGlyphs takes outlines from the font's
 * GlyphOutlineCache and gives each a matrix into text space; fills use these placed glyphs
 * directly, while strokes and clipping use the single path RunOutline joins from them. The run's
 * own matrix is applied last, by DrawRun on the surface or by PlacedRunOutline on the path. The
 * cache is the state shared between calls, and it belongs to one face at a time.
 */
#include "engine/fonts/face_font_support.h"

#include "engine/base/geometry/matrix.h"
#include "engine/fonts/font_description.h"
#include "engine/fonts/font_resource.h"
#include "engine/fonts/font_style_names.h"
#include "engine/fonts/free_type.h"
#include "engine/fonts/free_type_face.h"
#include "engine/fonts/glyph_record.h"
#include "engine/fonts/standard_fonts.h"
#include "engine/render/graphics/cairo_path.h"
#include "engine/render/graphics/surface.h"

namespace Core::FaceFonts {

int32_t StyleOfFlags(long styleFlags) {
    const bool italic = (styleFlags & FT_STYLE_FLAG_ITALIC) != 0;
    const bool bold = (styleFlags & FT_STYLE_FLAG_BOLD) != 0;
    if (italic && bold)
        return kStyleBoldItalic;
    if (italic)
        return kStyleItalic;
    return bold ? kStyleBold : kStyleRegular;
}

int32_t StyleOf(const FreeTypeFace* face, const FontDescription* description,
                int32_t programSource) {
    // Regular also means that nothing has been found yet, so each later source is asked only while
    // the style is still regular. A face flagged bold stays bold even if the font name ends in an
    // italic word.
    int32_t style = face != nullptr ? StyleOfFlags(face->StyleFlags()) : kStyleRegular;
    if (style == kStyleRegular && description != nullptr)
        style = GetStyleFromName(description->fontName);
    if (style == kStyleRegular && programSource != kProgramSourceOwn && face != nullptr)
        style = GetStyleFromName(face->StyledName());
    return style;
}

bool HasSubsetTag(std::string_view name) {
    // The length test comes first so that name[6] exists. "ABCDEF+" has 7 characters and is no
    // tag, as nothing would be left after removing it.
    if (name.size() < 8 || name[6] != '+')
        return false;
    for (size_t i = 0; i < 6; ++i) {
        if (name[i] < 'A' || name[i] > 'Z')
            return false;
    }
    // The tagged name is matched as a whole by a pattern whose "." stops at line breaks.
    return name.find_first_of("\r\n", 7) == std::string_view::npos;
}

// The caller's string is edited in place: "ABCDEF+Times-Roman" becomes "Times-Roman". While the
// string is not empty, the description is not consulted again.
FontFamilyHandle NameOf(std::string& cachedName, const FontDescription* description, int32_t kind) {
    if (cachedName.empty() && description != nullptr)
        cachedName = description->family.empty() ? description->fontName : description->family;
    if (HasSubsetTag(cachedName))
        cachedName.erase(0, 7);
    return FontFamilyHandle{cachedName, kind};
}

std::shared_ptr<FreeTypeFace> OpenStandardSubstitute(CFree_Type& freeType, bool serif,
                                                     int32_t style) {
    // Bound by reference because the face reads these bytes in place; a local copy would be gone
    // once the function returns.
    const std::string& program =
        serif ? GetStandardSerifProgram(style) : GetStandardSansProgram(style);
    return freeType.OpenMemoryFace(program);
}

SimpleGlyphsWidths StandardWidths(const StandardFontMetrics& standard, const EncodingMap& encoding,
                                  const FontDescription* description) {
    const float missing = description != nullptr ? description->missingWidth : 0.0f;
    SimpleGlyphsWidths widths;
    widths.firstChar = 0;
    // Starting at code 0 with 256 entries makes the index equal to the code, so each one-byte code
    // has a slot. A name the standard face lacks leaves the missing width there.
    widths.widths.assign(256, missing);
    for (const auto& [code, name] : encoding) {
        if (const std::optional<float> width = standard.FindWidth(name))
            widths.widths[code] = *width;
    }
    return widths;
}

float FaceBoxExtent(const FreeTypeFace* face, const Math::Matrix& fontMatrix, bool top) {
    if (face == nullptr)
        return 0.0f;
    const Math::Rectangle box = face->FontBBox();
    // With a font matrix that only scales by 0.001, a box top of 900 comes out as 0.9.
    Math::Point point(0.0f, top ? box.top : box.bottom);
    fontMatrix.TransformPoint(point);
    return point.y;
}

std::shared_ptr<const Graphics::Path> GlyphOutlineCache::Outline(
    const std::shared_ptr<FreeTypeFace>& face, uint32_t glyph) {
    if (face == nullptr)
        return nullptr;
    // Held through the loading below as well, so two threads asking for the same new glyph load it
    // once and never change the map together.
    std::lock_guard<std::mutex> lock(mutex_);
    // An expired face answers null and so never passes for a new one at the same address.
    if (face_.lock() != face) {
        // Glyph numbers have meaning only within one face, so outlines of the previous face must
        // go before the new one is remembered.
        outlines_.clear();
        face_ = face;
    }
    const auto found = outlines_.find(glyph);
    if (found != outlines_.end())
        return found->second;
    std::shared_ptr<const Graphics::Path> outline = face->GlyphOutline(glyph);
    // A null outline is stored too, so a glyph without contours is not loaded again each time it
    // appears.
    outlines_.emplace(glyph, outline);
    return outline;
}

std::vector<Graphics::PlacedGlyph> PlaceGlyphs(const GlyphRun& run,
                                               const std::shared_ptr<FreeTypeFace>& face,
                                               GlyphOutlineCache& outlines) {
    std::vector<Graphics::PlacedGlyph> placed;
    if (face == nullptr)
        return placed;
    placed.reserve(run.glyphs.size());
    // Horizontal scaling is a percentage and affects x only: size 12 at 50 gives scales of 6
    // across and 12 up, with the rise as the vertical offset.
    Math::Matrix glyphMatrix = Math::Matrix::MatrixFromCoefficients(
        run.fontSize * run.horizontalScaling / 100.0f, 0.0f, 0.0f, run.fontSize, 0.0f, run.rise);
    // Applied before the glyph matrix, this brings the outline to a unit em: 500 units at size 12
    // and scaling 100 become 0.5, then 6.
    const Math::Matrix unitsPerEm =
        Math::Matrix::MatrixFromCoefficients(0.001f, 0.0f, 0.0f, 0.001f, 0.0f, 0.0f);
    for (const GlyphRun::Glyph& glyph : run.glyphs) {
        // A negative index, like a glyph without an outline, adds nothing to the result, but its
        // displacement below still moves the glyphs that follow.
        if (glyph.index >= 0) {
            if (auto outline = outlines.Outline(face, static_cast<uint32_t>(glyph.index)))
                placed.push_back({std::move(outline), unitsPerEm * glyphMatrix});
        }
        // The displacement is in text space: it moves the glyph matrix after its own scale.
        glyphMatrix.Translate(glyph.displacement, 0.0f, false);
    }
    return placed;
}

std::shared_ptr<Graphics::Path> RunOutline(const GlyphRun& run,
                                           const std::shared_ptr<FreeTypeFace>& face,
                                           GlyphOutlineCache& outlines) {
    if (face == nullptr)
        return nullptr;
    auto path = std::make_shared<Graphics::CairoPath>(true);
    for (const Graphics::PlacedGlyph& glyph : PlaceGlyphs(run, face, outlines)) {
        // The cached outline is shared with later draws, so the matrix is applied to a copy;
        // otherwise each use would move the stored glyph.
        const std::shared_ptr<Graphics::Path> placed = glyph.outline->Clone();
        placed->TransformPoints(glyph.matrix);
        path->AddPath(placed);
    }
    return path;
}

std::shared_ptr<Graphics::Path> PlacedRunOutline(const GlyphRun& run,
                                                 const std::shared_ptr<FreeTypeFace>& face,
                                                 GlyphOutlineCache& outlines) {
    std::shared_ptr<Graphics::Path> outline = RunOutline(run, face, outlines);
    // The path was built for this call, so it can be transformed in place without touching the
    // cached outlines.
    if (outline != nullptr)
        outline->TransformPoints(run.matrix);
    return outline;
}

void DrawRun(Graphics::Surface& surface, const GlyphRun& run,
             const std::shared_ptr<FreeTypeFace>& face, GlyphOutlineCache& outlines) {
    if (face == nullptr)
        return;
    // The remainder of a negative number is negative in C++, hence the added 4: -1 becomes 3,
    // which neither fills nor strokes. Modes 4 to 6 paint like 0 to 2.
    const int32_t mode = ((run.renderMode % 4) + 4) % 4;
    const bool fill = mode == 0 || mode == 2;
    const bool stroke = mode == 1 || mode == 2;
    surface.SaveState();
    surface.SetAntialiasing(true);
    // The run's matrix acts before the transform already on the surface. RestoreState below ends
    // the change, so every path past SaveState has to reach it.
    surface.Transform() = run.matrix * surface.GetTransform();
    if (fill && run.brush) {
        surface.SetBrush(run.brush);
        surface.FillGlyphs(PlaceGlyphs(run, face, outlines));
    }
    if (stroke && run.pen) {
        // Line widths are in user space: undo the text state's own scaling of the path.
        run.pen->Transform() = run.textStateMatrix.GetInverted();
        // An outline thinner than a pixel stays thin: widened, it blackens small letters.
        run.pen->SetKeepsThinWidth(true);
        surface.SetPen(run.pen);
        // RunOutline returns null only without a face, which was ruled out at the top, so the
        // result can be dereferenced.
        surface.DrawPath(*RunOutline(run, face, outlines));
        // The pen belongs to the run and may be used again, so the flag is cleared once this
        // stroke is done.
        run.pen->SetKeepsThinWidth(false);
    }
    surface.RestoreState();
}

}  // namespace Core::FaceFonts
