#pragma once

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "engine/base/geometry/matrix.h"
#include "engine/render/graphics/cairo_bitmap.h"
#include "engine/render/graphics/cairo_surface.h"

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

inline void SetFontOptions(cairo_t* cr) {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

}  // namespace CairoSurfaceInternal

// Sets up one drawing operation: the pixels of an image-backed surface become the drawn
// side, the matrix is the operation's user space, and under a mask clip the operation draws
// into a group that the mask then composites.
class CairoSurface::DrawScope {
public:
    DrawScope(CairoSurface& surface, const Math::Matrix* extra, bool targetSpace = false)
        : surface_(surface) {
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
            cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
            cairo_mask_surface(cr, surface_.clipMask_.get(), 0, 0);
        }
        surface_.CheckContext();
    }
    DrawScope(const DrawScope&) = delete;
    DrawScope& operator=(const DrawScope&) = delete;

    bool ok() const { return ok_; }
    const cairo_matrix_t& matrix() const { return matrix_; }
    cairo_t* cr() const { return surface_.cr_; }

private:
    CairoSurface& surface_;
    cairo_matrix_t matrix_;
    bool ok_ = false;
    bool grouped_ = false;
};

}  // namespace Graphics
