#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The tape's line helpers: amounts and counts as text, and lines of three right-aligned columns
// padded with one space per four pixels that a column's text falls short of its width.
namespace TillCalc {

// Measures text as the keypad window's device context draws it.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    virtual int TextWidth(std::string_view text) const = 0;
};

// Every byte as wide as the next: for tests and the command line.
class FixedAdvanceMeasurer final : public TextMeasurer {
public:
    explicit FixedAdvanceMeasurer(int advance) : advance_(advance) {}
    int TextWidth(std::string_view text) const override {
        return advance_ * static_cast<int>(text.size());
    }

private:
    int advance_;
};

// The amount in minor units with the given number of decimal places (2 for any setting but
// 0, 1 and 3).
std::string FormatAmount(int32_t value, int32_t decimalPlaces);
// At least three digits, the sign before them.
std::string FormatCount(int32_t count);
// Two digits for 1 to 9, else "%d".
std::string TwoDigits(int32_t number);

std::string PadToWidth(std::string_view text, int width, const TextMeasurer& measurer);

// The columns of every tape line, measured by one measurer, amounts in one number of places.
class TapeLines {
public:
    TapeLines(const TextMeasurer& measurer, int32_t decimalPlaces)
        : measurer_(measurer), decimalPlaces_(decimalPlaces) {}

    std::string ComposeLine(std::string_view c1, std::string_view c2, std::string_view c3) const;
    std::string AmountLine(int32_t value, std::string_view mark, std::string_view label) const;
    // A department prefix when plu < 1, else the PLU number's.
    std::string ItemLine(int32_t department, int32_t plu, int32_t value, std::string_view mark,
                         std::string_view label) const;
    std::string Amount(int32_t value) const { return FormatAmount(value, decimalPlaces_); }

private:
    const TextMeasurer& measurer_;
    int32_t decimalPlaces_;
};

}  // namespace TillCalc
