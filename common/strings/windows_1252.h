#pragma once

#include <string>
#include <string_view>

// The narrow ("ANSI") code page of the suite is Windows-1252 on every system, so that narrow
// texts written on one machine read the same on another.
namespace Common::Windows1252 {

// The UTF-16 unit of one byte. Every byte has one: the five bytes that the code page leaves
// unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same value.
char16_t DecodeByte(unsigned char byte) noexcept;

// The byte of one code point, or false when the code page cannot hold it.
bool EncodeCodePoint(char32_t codePoint, char& byte) noexcept;

// The whole text, one unit per byte (zero bytes included).
std::u16string Decode(std::string_view bytes);

// The whole text, one byte per code point; a surrogate pair is one code point, and every code
// point the code page cannot hold (a lone surrogate too) becomes `defaultChar`.
std::string Encode(std::u16string_view text, char defaultChar);

}  // namespace Common::Windows1252
