#pragma once

#include <cstddef>
#include <string>

namespace Core {

// The text of a real number in PDF files and content streams, never with an exponent: the
// shortest decimal that reads back as the same single-precision value when it needs at most
// seven fraction digits ("207.95", "-0.05", "1.0"), else the value rounded to seven ("0.3333334",
// "0.0" for 1e-8); "nan" and "inf" with their sign. Object saving and every output buffer use
// this one formatter.
inline constexpr size_t kRealTextCapacity = 64;

// Writes the text to `out` (at least kRealTextCapacity bytes, no terminating NUL) and answers
// its length.
size_t FormatReal(float value, char* out);
std::string FormatReal(float value);

}  // namespace Core
