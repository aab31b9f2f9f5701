#include "convert/replace_all.h"

namespace Converter {

void ReplaceAll(std::u16string& text, std::u16string_view pattern,
                std::u16string_view replacement) {
    // An empty pattern is found at every index, also just after each insertion: it would
    // never end.
    if (pattern.empty())
        return;
    for (size_t at = text.find(pattern); at != std::u16string::npos;
         at = text.find(pattern, at + replacement.size())) {
        text.replace(at, pattern.size(), replacement);
    }
}

}  // namespace Converter
