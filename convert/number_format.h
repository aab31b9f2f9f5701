#pragma once

#include <string>

namespace Converter {

// The converters' numbers as text, whatever the user's locale: general notation with six
// significant digits and no trailing zeros (14.175, 396.9, 30), or fixed notation with the
// given count of decimals (10.0000).
std::u16string FormatGeneral(double value);
std::u16string FormatFixed(double value, int decimals);
// Decimal, "-" before a negative value.
std::u16string FormatInteger(long long value);

}  // namespace Converter
