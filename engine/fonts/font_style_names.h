#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace Core {

// The style words a font name may end in, with their style codes, ordered by plain byte-wise
// comparison of the words.
using StyleSuffixTable = std::map<std::string, int32_t, std::less<>>;
const StyleSuffixTable& StyleSuffixes();

// The style code (0 to 3) of the first word of StyleSuffixes, in key order, that the name ends
// with, case-sensitive; 0 when none does. "BoldItalic" is met before "Italic", but a name
// ending in "BoldIt" meets "It" alone and is italic.
int32_t GetStyleFromName(std::string_view name);

}  // namespace Core
