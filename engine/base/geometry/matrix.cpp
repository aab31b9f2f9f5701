/*
 * Holds the longer matrix operations: rotating a page box in place, splitting a matrix into scale,
 * rotation and mirroring, and writing it as text. The last two only read the coefficients, while
 * the rotation builds its step in a local matrix without a listener, so the listener hears of one
 * change.
 */
#include "engine/base/geometry/matrix.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace Math {

// For a y-up box 200 wide and 100 high at the origin, 90 degrees about the centre (100, 50) gives
// x from 50 to 150 and y from -50 to 150; the shift by (-50, 50) then puts the lower left corner
// back at the origin.
Matrix& Matrix::RotateBox(float degrees, const Rectangle& box, bool prepend) {
    const CosSin cs = CosSinOfDegrees(degrees);
    const float cx = (box.left + box.right) / 2.0f;
    const float cy = (box.top + box.bottom) / 2.0f;
    Matrix r =
        MatrixFromCoefficients(cs.cos, -cs.sin, cs.sin, cs.cos, (1.0f - cs.cos) * cx - cs.sin * cy,
                               (1.0f - cs.cos) * cy + cs.sin * cx);
    Rectangle rotated(box);
    r.TransformRectangle(rotated);
    const float tx = box.left - rotated.left;
    const float ty = box.bottom < box.top ? box.bottom - rotated.bottom : box.top - rotated.top;
    r.Translate(tx, ty, false);
    return Combine(r, prepend);
}

MatrixDecomposition Matrix::GetScale() const {
    MatrixDecomposition result;
    result.scaleX = std::sqrt(a_ * a_ + b_ * b_);
    const float an = a_ / result.scaleX;
    const float bn = b_ / result.scaleX;
    result.rotation = std::atan2(bn, an) * 180.0f / kPi;
    // This is the determinant divided by scaleX, so its sign tells whether the matrix mirrors: (0,
    // 2, 3, 0) gives scaleX 2, rotation 90 and -3 here, hence scaleY 3 and mirrored.
    const float sy = an * d_ - bn * c_;
    result.shear = (an + bn) * ((c_ + d_) - (an - bn) * sy) / sy;
    if (sy < 0.0f) {
        result.scaleY = -sy;
        result.mirrored = true;
    } else {
        result.scaleY = sy;
        result.mirrored = false;
    }
    return result;
}

std::string Matrix::ToString() const {
    const float values[6] = {a_, b_, c_, d_, e_, f_};
    std::string text;
    text.reserve(6 * 12);
    char buffer[64];
    for (int i = 0; i < 6; ++i) {
        if (i > 0) {
            text.push_back(' ');
        }
        const float v = std::isfinite(values[i]) ? values[i] : 0.0f;
        auto [end, ec] =
            std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 4);
        // Four decimals that lose more than a ten-thousandth of the value (a scale of 0.0000787
        // for a chart drawn in EMUs, written 0.0001, draws it a quarter too large) give way
        // to the shortest text that reads back as the same float.
        if (ec == std::errc() && std::fabs(std::strtof(std::string(buffer, end).c_str(), nullptr) -
                                           v) > 1e-4f * std::fabs(v)) {
            // Without a precision argument to_chars picks the shortest digits itself, and the
            // fixed format keeps an exponent out.
            const auto exact =
                std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed);
            end = exact.ptr;
            ec = exact.ec;
        }
        text.append(buffer, ec == std::errc() ? end : buffer);
    }
    return text;
}

}  // namespace Math
