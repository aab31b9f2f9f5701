#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Converter {

// Drops the code points XML and HTML cannot carry: controls but tab, line feed and carriage
// return, lone surrogates, U+FFFE and U+FFFF.
std::u16string XmlCharacters(const std::u16string& text);
// Markup whose every character beyond ASCII is a character reference ("&#8364;" for the euro
// sign), so that a reader that takes the file's code units for another encoding reads the
// same text. Only for markup: a reference means the character in text and attribute values.
std::u16string AsciiMarkup(std::u16string_view markup);
// "#" and six lowercase hexadecimal digits of the low 24 bits.
std::u16string FormatColour(uint32_t colour);

}  // namespace Converter
