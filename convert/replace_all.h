#pragma once

#include <string>
#include <string_view>

namespace Converter {

// Replaces every occurrence of the pattern, searching on after each inserted replacement, so
// that a replacement holding the pattern is not replaced again. An empty pattern changes
// nothing.
void ReplaceAll(std::u16string& text, std::u16string_view pattern, std::u16string_view replacement);

}  // namespace Converter
