#pragma once

#include <cstddef>
#include <string>

namespace Core {

// The text of a real number in PDF files and content streams: up to seven fraction digits
// without trailing zeros, at least one ("1.0", "0.3333334", "-0.05"), never an exponent; "nan"
// and "inf" with their sign. The rounding is done in single precision, which decides the last
// digit. Object saving and every output buffer use this one formatter.
inline constexpr size_t kRealTextCapacity = 32;

// Writes the text to `out` (at least kRealTextCapacity bytes, no terminating NUL) and answers
// its length.
size_t FormatReal(float value, char* out);
std::string FormatReal(float value);

}  // namespace Core
