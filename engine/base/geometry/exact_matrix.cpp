#include "engine/base/geometry/exact_matrix.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace Math {

double IntendedDecimal(float value) noexcept {
    if (!std::isfinite(value) || value == 0.0f)
        return value;
    // Within two units of the float's last place: a width computed as w × 0.001 in floats may
    // be one unit off the float nearest w / 1000.
    const double v = value;
    const double unit = std::fabs(static_cast<double>(std::nextafter(value, 2.0f * value)) - v);
    double scale = 1.0;
    for (int digits = 0; digits <= 8; ++digits, scale *= 10.0) {
        const double decimal = std::round(v * scale) / scale;
        if (std::fabs(decimal - v) <= 2.0 * unit)
            return decimal;
    }
    return v;
}

bool ExactMatrix::Agrees(const Matrix& matrix) const {
    const float other[6] = {matrix.a(), matrix.b(), matrix.c(), matrix.d(), matrix.e(), matrix.f()};
    for (int i = 0; i < 6; ++i) {
        const double difference = std::fabs(m[i] - static_cast<double>(other[i]));
        if (!(difference <= 1e-3 * std::max(1.0, std::fabs(m[i]))))
            return false;
    }
    return true;
}

std::string ExactMatrix::ToString() const {
    std::string text;
    text.reserve(6 * 12);
    char buffer[64];
    for (int i = 0; i < 6; ++i) {
        if (i > 0)
            text.push_back(' ');
        // Adding zero writes a negative zero as a plain one.
        double v = std::isfinite(m[i]) ? m[i] + 0.0 : 0.0;
        const int decimals = std::fabs(std::round(v * 1e4) / 1e4 - v) > 1e-6 ? 6 : 4;
        // A number that rounds to zero is written without its sign.
        if (std::fabs(v) < (decimals == 4 ? 0.00005 : 0.0000005))
            v = 0.0;
        auto [end, ec] =
            std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, decimals);
        if (ec != std::errc())
            end = buffer;
        // Six decimals lose their trailing zeros down to four.
        for (int kept = decimals; kept > 4 && end[-1] == '0'; --kept)
            --end;
        text.append(buffer, end);
    }
    return text;
}

}  // namespace Math
