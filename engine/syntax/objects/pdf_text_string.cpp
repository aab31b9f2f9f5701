#include "engine/syntax/objects/pdf_text_string.h"

#include <array>

namespace Core {

namespace {

// PDFDocEncoding: Latin-1 with the accents at 0x18..0x1F and typographic characters at
// 0x80..0xA0; 0x16 deliberately reads as U+0017.
constexpr std::array<char16_t, 256> MakePDFDocEncoding() {
    std::array<char16_t, 256> table{};
    for (int c = 0; c < 256; ++c) {
        table[c] = static_cast<char16_t>(c);
    }
    table[0x16] = 0x0017;
    constexpr char16_t accents[8] = {0x02D8, 0x02C7, 0x02C6, 0x02D9,
                                     0x02DD, 0x02DB, 0x02DA, 0x02DC};
    for (int i = 0; i < 8; ++i) {
        table[0x18 + i] = accents[i];
    }
    constexpr char16_t upper[33] = {
        0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044, 0x2039, 0x203A, 0x2212,
        0x2030, 0x201E, 0x201C, 0x201D, 0x2018, 0x2019, 0x201A, 0x2122, 0xFB01, 0xFB02, 0x0141,
        0x0152, 0x0160, 0x0178, 0x017D, 0x0131, 0x0142, 0x0153, 0x0161, 0x017E, 0x0000, 0x20AC};
    for (int i = 0; i < 33; ++i) {
        table[0x80 + i] = upper[i];
    }
    table[0x7F] = 0;
    table[0xAD] = 0;
    return table;
}

constexpr std::array<char16_t, 256> kPDFDocEncoding = MakePDFDocEncoding();

}  // namespace

char16_t PDFDocEncodingToUnicode(uint8_t code) noexcept {
    return kPDFDocEncoding[code];
}

std::u16string DecodeTextString(std::string_view bytes) {
    std::u16string text;
    if (bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == 0xFE &&
        static_cast<uint8_t>(bytes[1]) == 0xFF) {
        text.reserve((bytes.size() - 2) / 2);
        for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
            text.push_back(static_cast<char16_t>((static_cast<uint8_t>(bytes[i]) << 8) |
                                                 static_cast<uint8_t>(bytes[i + 1])));
        }
        return text;
    }
    text.reserve(bytes.size());
    for (char c : bytes) {
        text.push_back(kPDFDocEncoding[static_cast<uint8_t>(c)]);
    }
    return text;
}

std::string EncodeTextString(std::u16string_view text) {
    std::string bytes;
    if (text.empty()) {
        return bytes;
    }
    bytes.reserve(2 + 2 * text.size());
    bytes.push_back(static_cast<char>(0xFE));
    bytes.push_back(static_cast<char>(0xFF));
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit >> 8));
        bytes.push_back(static_cast<char>(unit & 0xFF));
    }
    return bytes;
}

}  // namespace Core
