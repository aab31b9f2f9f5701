#include "base/real_format.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace Core {

size_t FormatReal(float value, char* out) {
    char* p = out;
    if (std::isnan(value) || std::isinf(value)) {
        if (std::signbit(value))
            *p++ = '-';
        std::memcpy(p, std::isnan(value) ? "nan" : "inf", 3);
        return static_cast<size_t>(p + 3 - out);
    }
    const bool negative = value < 0.0f;
    float integral = 0.0f;
    const float fraction = std::modf(std::fabs(value), &integral);
    // Each step rounds to single precision, as the stored value is a float.
    const float scaled = fraction * 1e7f;
    const float rounded = scaled + 0.5f;
    int64_t units = static_cast<int64_t>(std::floor(rounded));
    // Magnitudes the signed conversion cannot hold saturate instead of overflowing.
    int64_t whole = integral >= 9.2233720e18f ? std::numeric_limits<int64_t>::max()
                                              : static_cast<int64_t>(integral);
    if (units >= 10000000) {
        units -= 10000000;
        if (whole < std::numeric_limits<int64_t>::max())
            ++whole;
    }
    int width = 7;
    while (width > 0 && units % 10 == 0) {
        units /= 10;
        --width;
    }
    if (negative && (whole != 0 || width != 0))
        *p++ = '-';
    p = std::to_chars(p, out + kRealTextCapacity, whole).ptr;
    *p++ = '.';
    if (width == 0) {
        *p++ = '0';
    } else {
        char digits[8];
        char* end = std::to_chars(digits, digits + sizeof digits, units).ptr;
        const int count = static_cast<int>(end - digits);
        for (int i = count; i < width; ++i)
            *p++ = '0';
        std::memcpy(p, digits, static_cast<size_t>(count));
        p += count;
    }
    return static_cast<size_t>(p - out);
}

std::string FormatReal(float value) {
    char text[kRealTextCapacity];
    return std::string(text, FormatReal(value, text));
}

}  // namespace Core
