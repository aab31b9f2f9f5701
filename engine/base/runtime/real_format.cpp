#include "engine/base/runtime/real_format.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>

namespace Core {

namespace {

// Up to seven fraction digits, rounded in single precision.
size_t FormatRounded(float value, char* out) {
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

}  // namespace

size_t FormatReal(float value, char* out) {
    if (!std::isnan(value) && !std::isinf(value) && value != 0.0f) {
        // The shortest digits that read back as the same float, where they need no more than
        // seven fraction digits: a value read from a file is written as it stood there
        // ("207.95", not "207.9499969").
        char shortest[kRealTextCapacity];
        const std::to_chars_result written =
            std::to_chars(shortest, shortest + sizeof shortest, value, std::chars_format::fixed);
        if (written.ec == std::errc()) {
            const auto length = static_cast<size_t>(written.ptr - shortest);
            const char* point = static_cast<const char*>(std::memchr(shortest, '.', length));
            const size_t fraction = point == nullptr ? 0 : length - (point - shortest) - 1;
            if (fraction <= 7) {
                std::memcpy(out, shortest, length);
                if (point != nullptr)
                    return length;
                std::memcpy(out + length, ".0", 2);
                return length + 2;
            }
        }
    }
    return FormatRounded(value, out);
}

std::string FormatReal(float value) {
    char text[kRealTextCapacity];
    return std::string(text, FormatReal(value, text));
}

}  // namespace Core
