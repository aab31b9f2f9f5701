#pragma once

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>

#include "engine/base/geometry/matrix.h"
#include "engine/render/graphics/cairo_bitmap.h"
#include "engine/render/graphics/cairo_surface.h"
#include "engine/render/graphics/paper_backdrop.h"

namespace Graphics {

// What the parts of CairoSurface (cairo_surface*.cpp) share; for those files only.
namespace CairoSurfaceInternal {

inline constexpr uint32_t kMaxSide = CairoBitmap::kMaxSurfaceSide;

inline int RoundHalfAway(double v) {
    double r = v >= 0 ? std::floor(v + 0.5) : std::ceil(v - 0.5);
    if (!(r > -2147483647.0 && r < 2147483647.0)) {
        return 0;
    }
    return static_cast<int>(r);
}

inline cairo_matrix_t ToCairo(const Math::Matrix& m) {
    cairo_matrix_t out;
    cairo_matrix_init(&out, m.a(), m.b(), m.c(), m.d(), m.e(), m.f());
    return out;
}

inline bool Invertible(const cairo_matrix_t& m) {
    double det = m.xx * m.yy - m.xy * m.yx;
    return std::isfinite(det) && det != 0.0 && std::isfinite(m.x0) && std::isfinite(m.y0);
}

inline std::shared_ptr<cairo_surface_t> OwnSurface(cairo_surface_t* surface) {
    return std::shared_ptr<cairo_surface_t>(surface, cairo_surface_destroy);
}

// Cairo's operator for the surface's blend mode; the separable and the non-separable modes
// (Hue, Saturation, Color, Luminosity: cairo's HSL operators) map one to one, and Normal and
// anything unknown paint over.
inline cairo_operator_t BlendOperator(int32_t mode) {
    static constexpr cairo_operator_t kOperators[] = {
        CAIRO_OPERATOR_OVER,          CAIRO_OPERATOR_MULTIPLY,       CAIRO_OPERATOR_SCREEN,
        CAIRO_OPERATOR_OVERLAY,       CAIRO_OPERATOR_DARKEN,         CAIRO_OPERATOR_LIGHTEN,
        CAIRO_OPERATOR_COLOR_DODGE,   CAIRO_OPERATOR_COLOR_BURN,     CAIRO_OPERATOR_HARD_LIGHT,
        CAIRO_OPERATOR_SOFT_LIGHT,    CAIRO_OPERATOR_DIFFERENCE,     CAIRO_OPERATOR_EXCLUSION,
        CAIRO_OPERATOR_HSL_HUE,       CAIRO_OPERATOR_HSL_SATURATION, CAIRO_OPERATOR_HSL_COLOR,
        CAIRO_OPERATOR_HSL_LUMINOSITY};
    if (mode < 0 || mode >= static_cast<int32_t>(std::size(kOperators))) {
        return CAIRO_OPERATOR_OVER;
    }
    return kOperators[mode];
}

// Over a transparent page backdrop (PaperBackdrop::Clear) every mode blends fills, strokes
// and text. On opaque paper only the modes whose result over white is the paint's own colour
// blend; under the others a paint on the bare page would vanish (Screen, Lighten) or turn
// negative (Difference, Exclusion), so it paints as Normal and the target records that it
// needed a transparent backdrop (the page is then drawn again over one).
inline cairo_operator_t PaintBlendOperator(int32_t mode, cairo_surface_t* target) {
    if (mode == PaperBackdrop::kUnderThePage) {
        return CAIRO_OPERATOR_DEST_OVER;
    }
    if (PaperBackdrop::IsTransparent(target)) {
        return BlendOperator(mode);
    }
    if (PaperBackdrop::ComposesOverWhite(mode)) {
        return BlendOperator(mode);
    }
    PaperBackdrop::NoteBackdropNeeded(target);
    return CAIRO_OPERATOR_OVER;
}

// Makes the next paint on a vector target write its blend mode again. The drawing library
// (1.16) writes a mode once and takes it as still set after it has ended a clip of its own,
// which restores the state of the page before the mode: the next paint under the same mode
// would print as Normal. A paint of nothing under another mode, within the same clip, makes it
// write the mode afresh.
inline void RenewBlendMode(cairo_t* cr) {
    const cairo_operator_t mode = cairo_get_operator(cr);
    if (mode == CAIRO_OPERATOR_OVER || !PaperBackdrop::IsVector(cairo_get_target(cr))) {
        return;
    }
    cairo_save(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0);
    cairo_set_operator(
        cr, mode == CAIRO_OPERATOR_MULTIPLY ? CAIRO_OPERATOR_SCREEN : CAIRO_OPERATOR_MULTIPLY);
    cairo_paint(cr);
    cairo_restore(cr);
}

inline void SetFontOptions(cairo_t* cr) {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

}  // namespace CairoSurfaceInternal

// Sets up one drawing operation: the pixels of an image-backed surface become the drawn
// side, the matrix is the operation's user space, and under a mask clip the operation draws
// into a group that the mask then composites. A blended scope (fills, strokes, text) paints
// with the surface's blend mode; under a mask the group goes onto the target with it, as the
// group's own empty backdrop would blend with nothing.
class CairoSurface::DrawScope {
public:
    DrawScope(CairoSurface& surface, const Math::Matrix* extra, bool targetSpace = false,
              bool blended = false)
        : surface_(surface),
          operator_(
              blended ? CairoSurfaceInternal::PaintBlendOperator(surface.blendMode, surface.target_)
                      : CAIRO_OPERATOR_OVER) {
        cairo_t* cr = surface.cr_;
        if (cr == nullptr) {
            return;
        }
        if (targetSpace) {
            cairo_matrix_init_identity(&matrix_);
        } else if (!surface.UserToTarget(extra, matrix_)) {
            return;
        }
        if (surface.bitmap_) {
            surface.bitmap_->DrawingTarget();
        }
        ok_ = true;
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_set_antialias(cr, surface.Antialias());
        if (surface.clipMask_) {
            cairo_push_group(cr);
            grouped_ = true;
        } else {
            cairo_set_operator(cr, operator_);
        }
        cairo_set_matrix(cr, &matrix_);
        cairo_new_path(cr);
    }
    ~DrawScope() {
        cairo_t* cr = surface_.cr_;
        if (!ok_) {
            return;
        }
        cairo_new_path(cr);
        if (grouped_) {
            cairo_pop_group_to_source(cr);
            cairo_identity_matrix(cr);
            cairo_set_operator(cr, operator_);
            CairoSurfaceInternal::RenewBlendMode(cr);
            cairo_mask_surface(cr, surface_.clipMask_.get(), 0, 0);
        }
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        surface_.CheckContext();
    }
    DrawScope(const DrawScope&) = delete;
    DrawScope& operator=(const DrawScope&) = delete;

    bool ok() const { return ok_; }
    const cairo_matrix_t& matrix() const { return matrix_; }
    cairo_t* cr() const { return surface_.cr_; }

private:
    CairoSurface& surface_;
    cairo_operator_t operator_;
    cairo_matrix_t matrix_;
    bool ok_ = false;
    bool grouped_ = false;
};

}  // namespace Graphics
