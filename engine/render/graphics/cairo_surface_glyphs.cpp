// The surface's glyphs: each outline's coverage kept as a mask (GlyphMaskCache) and put on the
// target, the masks of a run in an opaque colour as one; on a PDF, PostScript or SVG target the
// outlines go as glyphs of one font, and what neither way can place is filled as paths.

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <span>
#include <utility>
#include <vector>

#include "engine/render/graphics/cairo_brush.h"
#include "engine/render/graphics/cairo_path.h"
#include "engine/render/graphics/cairo_surface.h"
#include "engine/render/graphics/cairo_surface_internal.h"
#include "engine/render/graphics/glyph_mask_cache.h"
#include "engine/render/graphics/vector_glyph_font.h"

namespace Graphics {

using CairoSurfaceInternal::Invertible;
using CairoSurfaceInternal::ToCairo;

namespace {

// The whole pixel and the sub-pixel position (in GlyphMaskCache::kPositions) nearest to a
// coordinate; false for one too far out to be drawn.
bool GlyphPosition(double coordinate, int& whole, int& position) {
    if (!(std::fabs(coordinate) < 1e9)) {
        return false;
    }
    const double floor = std::floor(coordinate);
    whole = static_cast<int>(floor);
    position = static_cast<int>(std::lround((coordinate - floor) * GlyphMaskCache::kPositions));
    if (position == GlyphMaskCache::kPositions) {
        ++whole;
        position = 0;
    }
    return true;
}

// A glyph mask and where its origin lands in target pixels.
struct PlacedMask {
    std::shared_ptr<const GlyphMask> mask;
    int x = 0;
    int y = 0;
};

// The largest run mask made, in pixels: beyond it (glyphs of one run far apart) each mask is
// put on the target by itself.
constexpr int64_t kRunMaskLimit = int64_t{1} << 22;

// The masks of a run as one A8 mask, each laid over those before it as the target would have
// it laid (a + d (255 - a) / 255, rounded as pixman rounds): where glyphs do not overlap the
// run mask holds exactly each glyph's coverage. Null when the run is too spread out.
cairo_surface_t* RunMask(const std::vector<PlacedMask>& masks, int& left, int& top) {
    int right = std::numeric_limits<int>::min();
    int bottom = right;
    left = std::numeric_limits<int>::max();
    top = left;
    for (const PlacedMask& placed : masks) {
        cairo_surface_t* surface = placed.mask->Surface();
        const int x = placed.x + placed.mask->Left();
        const int y = placed.y + placed.mask->Top();
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x + cairo_image_surface_get_width(surface));
        bottom = std::max(bottom, y + cairo_image_surface_get_height(surface));
    }
    const int64_t width = int64_t{right} - left;
    const int64_t height = int64_t{bottom} - top;
    if (width <= 0 || height <= 0 || width * height > kRunMaskLimit) {
        return nullptr;
    }
    cairo_surface_t* run = cairo_image_surface_create(CAIRO_FORMAT_A8, static_cast<int>(width),
                                                      static_cast<int>(height));
    if (cairo_surface_status(run) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(run);
        return nullptr;
    }
    cairo_surface_flush(run);
    unsigned char* runData = cairo_image_surface_get_data(run);
    const int runStride = cairo_image_surface_get_stride(run);
    for (const PlacedMask& placed : masks) {
        cairo_surface_t* surface = placed.mask->Surface();
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        const int w = cairo_image_surface_get_width(surface);
        const int h = cairo_image_surface_get_height(surface);
        const int x0 = placed.x + placed.mask->Left() - left;
        const int y0 = placed.y + placed.mask->Top() - top;
        for (int row = 0; row < h; ++row) {
            const unsigned char* from = data + static_cast<ptrdiff_t>(row) * stride;
            unsigned char* to = runData + static_cast<ptrdiff_t>(y0 + row) * runStride + x0;
            for (int column = 0; column < w; ++column) {
                const unsigned a = from[column];
                if (a == 0) {
                    continue;
                }
                const unsigned t = to[column] * (255u - a) + 0x80u;
                to[column] = static_cast<unsigned char>(a + (((t >> 8) + t) >> 8));
            }
        }
    }
    cairo_surface_mark_dirty(run);
    return run;
}

// Whether the run's masks may be put on the target as one: an opaque colour laid over with
// the plain operator gives the same pixels either way, up to the rounding where two glyphs
// overlap.
bool MasksCombine(cairo_t* cr, cairo_pattern_t* source) {
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
    double alpha = 0.0;
    return cairo_get_operator(cr) == CAIRO_OPERATOR_OVER &&
           cairo_pattern_get_rgba(source, &red, &green, &blue, &alpha) == CAIRO_STATUS_SUCCESS &&
           alpha >= 1.0;
}

}  // namespace

void CairoSurface::FillGlyphs(std::span<const PlacedGlyph> glyphs) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto* brush = dynamic_cast<const CairoBrush*>(brush_.get());
    if (brush == nullptr || glyphs.empty()) {
        return;
    }
    DrawScope scope(*this, nullptr, false, true);
    if (!scope.ok()) {
        return;
    }
    const cairo_antialias_t antialias = Antialias();
    // The source keeps the user space it is set in; the masks are placed in target pixels.
    cairo_set_source(cr_, brush->GetPattern());
    cairo_identity_matrix(cr_);
    GlyphMaskCache& cache = GlyphMaskCache::ForThisThread();
    // A printer's or a document's target keeps the outlines: masks would be pictures at the
    // target's units, coarse on paper.
    const cairo_surface_type_t type = cairo_surface_get_type(target_);
    const bool vector = type == CAIRO_SURFACE_TYPE_PDF || type == CAIRO_SURFACE_TYPE_PS ||
                        type == CAIRO_SURFACE_TYPE_SVG || type == CAIRO_SURFACE_TYPE_SCRIPT ||
                        type == CAIRO_SURFACE_TYPE_RECORDING;
    PathData unmasked(true);
    // A document written for paper holds each outline once, as a glyph of a font.
    if (type == CAIRO_SURFACE_TYPE_PDF || type == CAIRO_SURFACE_TYPE_PS ||
        type == CAIRO_SURFACE_TYPE_SVG) {
        ShowOutlineGlyphs(glyphs, scope.matrix(), *brush, unmasked);
        if (!unmasked.IsEmpty() && unmasked.IsFinite()) {
            cairo_set_matrix(cr_, &scope.matrix());
            FillData(unmasked, true, brush);
        }
        return;
    }
    // The masks of a run in an opaque colour go onto the target together: one composite in
    // place of one per glyph, whose set-up costs more than the few pixels of a small glyph.
    const bool combine = glyphs.size() > 1 && MasksCombine(cr_, brush->GetPattern());
    std::vector<PlacedMask> masks;
    for (const PlacedGlyph& glyph : glyphs) {
        const auto* path = dynamic_cast<const CairoPath*>(glyph.outline.get());
        if (path == nullptr || !path->GetData() || path->GetData()->IsEmpty()) {
            continue;
        }
        const cairo_matrix_t placement = ToCairo(glyph.matrix);
        cairo_matrix_t toTarget;
        cairo_matrix_multiply(&toTarget, &placement, &scope.matrix());
        int x = 0;
        int y = 0;
        int positionX = 0;
        int positionY = 0;
        std::shared_ptr<const GlyphMask> mask;
        if (!vector && Invertible(toTarget) && GlyphPosition(toTarget.x0, x, positionX) &&
            GlyphPosition(toTarget.y0, y, positionY)) {
            mask = cache.Find(glyph.outline, toTarget, positionX, positionY, antialias);
        }
        if (mask != nullptr && combine) {
            masks.push_back({std::move(mask), x, y});
        } else if (mask != nullptr) {
            cairo_mask_surface(cr_, mask->Surface(), x + mask->Left(), y + mask->Top());
        } else {
            PathData placed(*path->GetData());
            placed.Transform(glyph.matrix);
            unmasked.AddPath(placed);
        }
    }
    if (!masks.empty()) {
        int left = 0;
        int top = 0;
        if (cairo_surface_t* run = masks.size() > 1 ? RunMask(masks, left, top) : nullptr) {
            cairo_mask_surface(cr_, run, left, top);
            cairo_surface_destroy(run);
        } else {
            for (const PlacedMask& placed : masks) {
                cairo_mask_surface(cr_, placed.mask->Surface(), placed.x + placed.mask->Left(),
                                   placed.y + placed.mask->Top());
            }
        }
    }
    if (!unmasked.IsEmpty() && unmasked.IsFinite()) {
        cairo_set_matrix(cr_, &scope.matrix());
        FillData(unmasked, true, brush);
    }
}

void CairoSurface::ShowOutlineGlyphs(std::span<const PlacedGlyph> glyphs,
                                     const cairo_matrix_t& userToTarget, const CairoBrush& brush,
                                     PathData& unshown) {
    if (!outlineFont_) {
        outlineFont_ = std::make_unique<VectorGlyphFont>();
    }
    cairo_font_face_t* face = outlineFont_->Face();
    cairo_save(cr_);
    cairo_set_matrix(cr_, &userToTarget);
    cairo_set_source(cr_, brush.GetPattern());
    if (face != nullptr) {
        cairo_set_font_face(cr_, face);
        // Glyphs stand where the text puts them, to the fraction of a unit.
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_set_font_options(cr_, options);
        cairo_font_options_destroy(options);
    }
    std::vector<cairo_glyph_t> run;
    cairo_matrix_t runMatrix{};
    auto show = [&] {
        if (!run.empty()) {
            cairo_set_font_matrix(cr_, &runMatrix);
            // The glyphs stand for no text: a PDF target marks them so, where it would map each
            // to the replacement character.
            const cairo_text_cluster_t noText{0, static_cast<int>(run.size())};
            CairoSurfaceInternal::RenewBlendMode(cr_);
            cairo_show_text_glyphs(cr_, "", 0, run.data(), static_cast<int>(run.size()), &noText, 1,
                                   cairo_text_cluster_flags_t{});
            run.clear();
        }
    };
    for (const PlacedGlyph& glyph : glyphs) {
        const auto* path = dynamic_cast<const CairoPath*>(glyph.outline.get());
        if (path == nullptr || !path->GetData() || path->GetData()->IsEmpty()) {
            continue;
        }
        const VectorGlyphFont::Glyph shown =
            face != nullptr ? outlineFont_->GlyphOf(glyph.outline) : VectorGlyphFont::Glyph{};
        cairo_matrix_t linear = ToCairo(glyph.matrix);
        const double x = linear.x0;
        const double y = linear.y0;
        linear.x0 = 0;
        linear.y0 = 0;
        cairo_matrix_scale(&linear, 1.0 / shown.scale, 1.0 / shown.scale);
        cairo_matrix_t toTarget;
        cairo_matrix_multiply(&toTarget, &linear, &userToTarget);
        // A font needs a size it can invert; a degenerate glyph goes as its path.
        if (face == nullptr || !Invertible(linear) || !Invertible(toTarget) || !std::isfinite(x) ||
            !std::isfinite(y)) {
            PathData placed(*path->GetData());
            placed.Transform(glyph.matrix);
            unshown.AddPath(placed);
            continue;
        }
        if (!run.empty() && (linear.xx != runMatrix.xx || linear.yx != runMatrix.yx ||
                             linear.xy != runMatrix.xy || linear.yy != runMatrix.yy)) {
            show();
        }
        runMatrix = linear;
        run.push_back(cairo_glyph_t{shown.number, x, y});
    }
    show();
    cairo_restore(cr_);
}

}  // namespace Graphics
