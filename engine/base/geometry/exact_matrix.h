#pragma once

#include <array>
#include <string>

#include "engine/base/geometry/matrix.h"

namespace Math {

// The float in double precision as the decimal it was written as: the shortest decimal (at
// most eight decimals) within two units of the float's last place (a width of 542.5 / 1000
// stored as 0.54250002 gives 0.5425); the float itself where there is none.
double IntendedDecimal(float value) noexcept;

// A PDF matrix in double precision, as readers of PDF compute positions: content read into the
// single-precision Matrix keeps this beside it where a copy must put glyphs back exactly where
// they stood (a ten-thousandth of a point decides in what order a reader takes them).
struct ExactMatrix {
    // a, b, c, d, e, f.
    std::array<double, 6> m{1.0, 0.0, 0.0, 1.0, 0.0, 0.0};

    static ExactMatrix Of(const Matrix& matrix) {
        return {{matrix.a(), matrix.b(), matrix.c(), matrix.d(), matrix.e(), matrix.f()}};
    }
    // This then n (PDF's product this × n).
    ExactMatrix Then(const ExactMatrix& n) const {
        const auto& [a, b, c, d, e, f] = m;
        return {{a * n.m[0] + b * n.m[2], a * n.m[1] + b * n.m[3], c * n.m[0] + d * n.m[2],
                 c * n.m[1] + d * n.m[3], e * n.m[0] + f * n.m[2] + n.m[4],
                 e * n.m[1] + f * n.m[3] + n.m[5]}};
    }
    // A translation by (tx, ty) applied first, in the matrix's own space (Td, a TJ kern, an
    // advance).
    void TranslateFirst(double tx, double ty) {
        m[4] += tx * m[0] + ty * m[2];
        m[5] += tx * m[1] + ty * m[3];
    }
    Matrix ToFloat() const {
        return Matrix::MatrixFromCoefficients(static_cast<float>(m[0]), static_cast<float>(m[1]),
                                              static_cast<float>(m[2]), static_cast<float>(m[3]),
                                              static_cast<float>(m[4]), static_cast<float>(m[5]));
    }
    // Whether the single-precision matrix is this one computed in floats: each coefficient
    // within a thousandth (relative above 1). A matrix changed on one side only is not.
    bool Agrees(const Matrix& matrix) const;
    // "a b c d e f" in fixed notation with four decimals where four say the number to within
    // a millionth, else with six; never an exponent, a number that is not finite as 0.0000.
    std::string ToString() const;
};

}  // namespace Math
