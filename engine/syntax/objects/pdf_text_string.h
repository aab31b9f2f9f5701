#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Core {

// The Unicode value of a PDFDocEncoding byte; 0 for the codes the encoding leaves undefined.
char16_t PDFDocEncodingToUnicode(uint8_t code) noexcept;

// A PDF text string as UTF-16: after the byte order mark FE FF the bytes are big-endian code
// units (an odd last byte is ignored), otherwise each byte is PDFDocEncoding.
std::u16string DecodeTextString(std::string_view bytes);
// FE FF and the code units big-endian; empty text gives no bytes at all.
std::string EncodeTextString(std::u16string_view text);

}  // namespace Core
