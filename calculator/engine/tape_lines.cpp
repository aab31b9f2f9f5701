/*
 * Builds the text of tape lines: numbers become strings, strings are padded on the left to a pixel
 * width, and padded columns are joined. TapeLines adds the measurer and the number of decimal
 * places to these free functions; ItemLine builds on AmountLine, and that on ComposeLine.
 */
#include "calculator/engine/tape_lines.h"

#include <array>
#include <charconv>
#include <cstdlib>

namespace TillCalc {
namespace {

// Fixed-point text of a double without regard to the locale, as "%.Nf" gives it.
std::string Fixed(double value, int places) {
    std::array<char, 64> buffer{};
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                std::chars_format::fixed, places);
    // to_chars writes no terminator, so the end comes from result.ptr.
    return std::string(buffer.data(), result.ptr);
}

}  // namespace

std::string FormatAmount(int32_t value, int32_t decimalPlaces) {
    switch (decimalPlaces) {
        case 0:
            return std::to_string(value);
        case 1:
            // The product may be slightly off in binary, but rounding to the same number of places
            // restores the exact digits.
            return Fixed(value * 0.1, 1);
        case 3:
            return Fixed(value * 0.001, 3);
        default:
            return Fixed(value * 0.01, 2);
    }
}

std::string FormatCount(int32_t count) {
    // Widened first, because the magnitude of the lowest int32_t doesn't fit in 32 bits.
    int64_t magnitude = std::llabs(int64_t{count});
    std::string sign = count < 0 ? "-" : "";
    if (magnitude < 10)
        return sign + "00" + std::to_string(magnitude);
    if (magnitude < 100)
        return sign + "0" + std::to_string(magnitude);
    return std::to_string(count);
}

std::string TwoDigits(int32_t number) {
    return number >= 1 && number <= 9 ? "0" + std::to_string(number) : std::to_string(number);
}

std::string PadToWidth(std::string_view text, int width, const TextMeasurer& measurer) {
    int measured = measurer.TextWidth(text);
    // Returning here also keeps the difference below positive; a negative one would become a huge
    // length.
    if (measured >= width)
        return std::string(text);
    // Adding 3 rounds up: 10 pixels short gives 13 / 4 = 3 spaces.
    return std::string(static_cast<std::size_t>((width - measured + 3) / 4), ' ') +
           std::string(text);
}

std::string TapeLines::ComposeLine(std::string_view c1, std::string_view c2,
                                   std::string_view c3) const {
    return PadToWidth(c1, 68, measurer_) + PadToWidth(c2, 16, measurer_) +
           PadToWidth(c3, 20, measurer_);
}

std::string TapeLines::AmountLine(int32_t value, std::string_view mark,
                                  std::string_view label) const {
    return ComposeLine(FormatAmount(value, decimalPlaces_), mark, label);
}

std::string TapeLines::ItemLine(int32_t department, int32_t plu, int32_t value,
                                std::string_view mark, std::string_view label) const {
    // The prefix stands outside the measured columns, so it shifts the whole line right.
    if (plu < 1)
        return std::to_string(department) + "    " + AmountLine(value, mark, label);
    return TwoDigits(plu) + AmountLine(value, mark, label);
}

}  // namespace TillCalc
