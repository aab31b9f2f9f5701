/*
 * Measures a font's ascent and descent in text space from its description, passing each through
 * the font matrix.
 */
#include "engine/fonts/glyphable_font_resource.h"

#include <cmath>

#include "engine/base/geometry/point.h"

namespace Core {

namespace {

float YThrough(const Math::Matrix& matrix, float y) {
    Math::Point point(0.0f, y);
    matrix.TransformPoint(point);
    return point.y;
}

}  // namespace

Math::Matrix GlyphSpaceMatrix() {
    return Math::Matrix::MatrixFromCoefficients(0.001f, 0.0f, 0.0f, 0.001f, 0.0f, 0.0f);
}

float DescriptionAscent(const FontDescription& description, const Math::Matrix& fontMatrix) {
    const float ascent = description.ascent != 0.0f ? description.ascent : description.fontBox.top;
    return YThrough(fontMatrix, ascent);
}

float DescriptionDescent(const FontDescription& description, const Math::Matrix& fontMatrix) {
    const float ascent = DescriptionAscent(description, fontMatrix);
    // The sign in the description is ignored: with ascent 750 and the 0.001 matrix, a descent of
    // 200 or -200 gives -0.2.
    const float depth =
        std::fabs(description.descent != 0.0f ? description.descent : description.fontBox.bottom);
    // The sign is chosen before the transform, from the ascent already in text space.
    return YThrough(fontMatrix, ascent > 0.0f ? -depth : depth);
}

}  // namespace Core
