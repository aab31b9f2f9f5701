#pragma once

#include <cairo.h>

#include <cmath>
#include <cstdint>

#include "engine/base/geometry/matrix.h"

namespace Graphics {

// The drawing library puts a context into a permanent error state when it is given a matrix
// it cannot invert; every matrix goes through this check first.
inline bool ToCairoMatrix(const Math::Matrix& m, cairo_matrix_t& out) {
    double a = m.a(), b = m.b(), c = m.c(), d = m.d(), e = m.e(), f = m.f();
    double det = a * d - b * c;
    if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c) || !std::isfinite(d) ||
        !std::isfinite(e) || !std::isfinite(f) || !std::isfinite(det) || det == 0.0) {
        return false;
    }
    cairo_matrix_init(&out, a, b, c, d, e, f);
    return true;
}

// An ARGB colour as the drawing library's fractions.
inline void SetSourceArgb(cairo_t* cr, uint32_t argb) {
    cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                          (argb & 0xFF) / 255.0, (argb >> 24) / 255.0);
}

inline cairo_pattern_t* CreateSolidPattern(uint32_t argb) {
    return cairo_pattern_create_rgba(((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                                     (argb & 0xFF) / 255.0, (argb >> 24) / 255.0);
}

// Makes the surface the context's source with the filter and extend given; the pattern matrix
// maps user space to the surface's pixels. The pattern is made here rather than fetched back
// from the context: a context in an error state answers every request for its source with a new
// pattern that nobody frees. A context in error gets nothing and false is answered.
inline bool SetSourceSurface(cairo_t* cr, cairo_surface_t* surface, const cairo_matrix_t& matrix,
                             cairo_filter_t filter, cairo_extend_t extend) {
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        return false;
    }
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
    cairo_pattern_set_matrix(pattern, &matrix);
    cairo_pattern_set_filter(pattern, filter);
    cairo_pattern_set_extend(pattern, extend);
    cairo_set_source(cr, pattern);
    cairo_pattern_destroy(pattern);
    return true;
}

// The same with the surface's origin at (x, y) of user space.
inline bool SetSourceSurface(cairo_t* cr, cairo_surface_t* surface, double x, double y,
                             cairo_filter_t filter, cairo_extend_t extend) {
    cairo_matrix_t placed;
    cairo_matrix_init_translate(&placed, -x, -y);
    return SetSourceSurface(cr, surface, placed, filter, extend);
}

// Owns one reference to a pattern.
class PatternRef {
public:
    PatternRef() = default;
    explicit PatternRef(cairo_pattern_t* pattern) : pattern_(pattern) {}
    PatternRef(const PatternRef& o)
        : pattern_(o.pattern_ ? cairo_pattern_reference(o.pattern_) : nullptr) {}
    PatternRef& operator=(PatternRef o) {
        std::swap(pattern_, o.pattern_);
        return *this;
    }
    ~PatternRef() {
        if (pattern_ != nullptr) {
            cairo_pattern_destroy(pattern_);
        }
    }
    cairo_pattern_t* get() const { return pattern_; }
    explicit operator bool() const { return pattern_ != nullptr; }

private:
    cairo_pattern_t* pattern_ = nullptr;
};

}  // namespace Graphics
