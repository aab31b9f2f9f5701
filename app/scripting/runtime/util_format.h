#pragma once

#include <string>
#include <string_view>

// The formatting of the util object, on UTF-16 texts.
namespace JSApi {

// One printf conversion: the conversion is the text after "%" up to and including its letter ("d",
// "f", "s" or "x"); `number` is the value as a number (for "f"), `integer` as a 32-bit integer
// (for "d" and "x"), `text` as a string (for "s"). A separator style and one flag are skipped,
// not applied; width and precision are plain decimal numbers of at most 1,000 (larger ones count
// as 1,000, anything else is absent). Numbers print in the C locale.
std::u16string FormatPrintfConversion(std::u16string_view conversion, double number,
                                      int32_t integer, std::u16string_view text);

// A printx picture applied to the source: "9" the next digit, "*" the rest, ">" "<" "="
// the case mode (ASCII letters only), "\" copies the next picture character, "?", "X" and "A"
// give the empty text, as does a "9" without a digit left.
std::u16string FormatPrintx(std::u16string_view picture, std::u16string_view source);

}  // namespace JSApi
