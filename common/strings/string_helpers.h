#pragma once

#include <cstdint>
#include <locale>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Conversions between the suite's UTF-16 texts and narrow texts. The narrow ("ANSI") code page
// is Windows-1252. None of them fails: what cannot be converted is replaced.
namespace StringHelpers {

// Windows-1252 bytes to UTF-16; the text ends at its first zero byte.
std::u16string ToWide(std::string_view text);

// UTF-16 to Windows-1252, one byte per character (a surrogate pair is one character); characters
// the code page cannot hold become `defaultChar`. Zero characters are kept.
std::string ToNarrow(std::u16string_view text, char defaultChar = '?');

// UTF-16 to UTF-8, without terminator; a surrogate without its partner becomes U+FFFD.
std::vector<uint8_t> ToUtf8(std::u16string_view text);

// UTF-8 to UTF-16; ill-formed sequences become U+FFFD, zero bytes are kept.
std::u16string FromUtf8(std::string_view bytes);
std::u16string FromUtf8(std::span<const uint8_t> bytes);

// Every pair of bytes, high byte first, is one UTF-16 unit; an odd last byte is dropped.
std::u16string FromUtf16BigEndian(std::string_view bytes);

// One unit per byte through the locale's ctype<wchar_t> facet. A byte the locale gives no wide
// form keeps its own value as the unit (so the classic locale reads bytes as Latin-1).
std::u16string WidenByLocale(std::string_view text, const std::locale& locale);

// One byte per UTF-16 unit through the locale's ctype<wchar_t> facet; a unit without a narrow
// form becomes `defaultByte`, except that a unit below 256 whose byte has no wide form in the
// locale is that byte, so that NarrowByLocale undoes WidenByLocale.
std::string NarrowByLocale(std::u16string_view text, char defaultByte, const std::locale& locale);

}  // namespace StringHelpers
