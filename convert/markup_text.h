#pragma once

#include <cstdint>
#include <string>

namespace Converter {

// Drops the code points XML and HTML cannot carry: controls but tab, line feed and carriage
// return, lone surrogates, U+FFFE and U+FFFF.
std::u16string XmlCharacters(const std::u16string& text);
// "#" and six lowercase hexadecimal digits of the low 24 bits.
std::u16string FormatColour(uint32_t colour);

}  // namespace Converter
