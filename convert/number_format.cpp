/*
 * Numbers are written with std::to_chars, which ignores the locale, into a local buffer and then
 * widened unit by unit, which suits its plain ASCII output.
 */
#include "convert/number_format.h"

#include <charconv>

namespace Converter {

namespace {

std::u16string Widen(const char* begin, const char* end) {
    return std::u16string(begin, end);
}

}  // namespace

std::u16string FormatGeneral(double value) {
    char text[64];
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
    return Widen(text, result.ptr);
}

std::u16string FormatFixed(double value, int decimals) {
    char text[512];
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    // The buffer can be too small: 1e308 has 309 digits, so with 300 decimals it needs 610
    // characters and falls back to general notation.
    if (result.ec != std::errc())
        return FormatGeneral(value);
    return Widen(text, result.ptr);
}

std::u16string FormatInteger(long long value) {
    char text[32];
    // The longest value, the lowest 64-bit one, takes 20 characters.
    const auto result = std::to_chars(text, text + sizeof text, value);
    return Widen(text, result.ptr);
}

}  // namespace Converter
