/*
 * Builds a cairo pattern for a flat colour, a repeated image or a two-colour gradient and keeps it
 * in step with the brush's colour and matrix. Each constructor fills pattern_, which painters then
 * read through GetPattern. A colour change swaps in a new pattern, while a matrix change updates
 * the present one in place. A refused colour or matrix change leaves the pattern as it was and
 * records a status.
 */
#include "engine/render/graphics/cairo_brush.h"

#include "engine/render/graphics/cairo_image.h"

namespace Graphics {

CairoBrush::CairoBrush(uint32_t argb)
    : kind_(kSolid), color_(argb), pattern_(CreateSolidPattern(argb)) {}

CairoBrush::CairoBrush(const CairoImage& image) : kind_(kTexture) {
    cairo_surface_t* copy = nullptr;
    cairo_surface_t* source = image.GetBitmap() ? image.GetBitmap()->PaintSurface() : nullptr;
    if (source != nullptr) {
        copy = cairo_surface_create_similar_image(source, cairo_image_surface_get_format(source),
                                                  cairo_image_surface_get_width(source),
                                                  cairo_image_surface_get_height(source));
        cairo_t* cr = cairo_create(copy);
        // SOURCE writes colour and alpha straight into the copy instead of blending them with what
        // is there.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, source, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
    } else {
        // Nothing to tile: a texture of one transparent pixel.
        copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
        status_ = CAIRO_STATUS_INVALID_SIZE;
    }
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(copy);
    // The pattern holds its own reference to the surface, so this leaves it the sole owner.
    cairo_surface_destroy(copy);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    pattern_ = PatternRef(pattern);
}

CairoBrush::CairoBrush(const Math::Point& start, const Math::Point& end, uint32_t startArgb,
                       uint32_t endArgb)
    : kind_(kLinearGradient) {
    cairo_pattern_t* pattern = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
    auto stop = [pattern](double offset, uint32_t argb) {
        cairo_pattern_add_color_stop_rgba(pattern, offset, ((argb >> 16) & 0xFF) / 255.0,
                                          ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                                          (argb >> 24) / 255.0);
    };
    stop(0.0, startArgb);
    stop(1.0, endArgb);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    pattern_ = PatternRef(pattern);
}

void CairoBrush::ApplyTransform() {
    if (kind_ != kTexture && kind_ != kLinearGradient) {
        return;
    }
    // The brush matrix maps the pattern into user space; the pattern wants the reverse.
    cairo_matrix_t matrix;
    // A brush moved by 5 in x gives a pattern matrix with x0 = -5. On failure the pattern keeps
    // its last usable matrix.
    if (!ToCairoMatrix(matrix_, matrix) || cairo_matrix_invert(&matrix) != CAIRO_STATUS_SUCCESS) {
        status_ = CAIRO_STATUS_INVALID_MATRIX;
        return;
    }
    cairo_pattern_set_matrix(pattern_.get(), &matrix);
}

void CairoBrush::SetColor(uint32_t argb) {
    if (kind_ != kSolid) {
        status_ = CAIRO_STATUS_PATTERN_TYPE_MISMATCH;
        return;
    }
    color_ = argb;
    pattern_ = PatternRef(CreateSolidPattern(argb));
}

uint32_t CairoBrush::GetColor() const {
    return kind_ == kSolid ? color_ : 0xFF000000u;
}

void CairoBrush::ReplacePattern(int32_t kind, cairo_pattern_t* pattern) {
    if (pattern == nullptr) {
        return;
    }
    // The kind must be set before ApplyTransform, which tests it; a new pattern does not carry the
    // brush's matrix yet.
    kind_ = kind;
    pattern_ = PatternRef(pattern);
    ApplyTransform();
}

}  // namespace Graphics
