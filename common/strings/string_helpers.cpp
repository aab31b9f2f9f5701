/*
 * Offers one set of text conversions on top of two codecs, Windows-1252 and UTF-8, and adds
 * big-endian UTF-16 and a locale-driven pair. The locale pair works unit by unit and keeps the
 * length; both directions ask WideUnit the same question, which is what makes them inverse.
 */
#include "common/strings/string_helpers.h"

#include <cwchar>

#include "common/strings/windows_1252.h"
#include "platform/utf8/utf8.h"

namespace StringHelpers {
namespace {

// The locale's wide form of a byte, when it has one that fits in one UTF-16 unit.
bool WideUnit(const std::ctype<wchar_t>& facet, char byte, char16_t& unit) {
    const wchar_t wide = facet.widen(byte);
    // WEOF is how a facet reports a byte that is no character by itself, such as 0xC3 in a UTF-8
    // locale.
    if (static_cast<std::wint_t>(wide) == WEOF || static_cast<uint32_t>(wide) > 0xFFFF) {
        return false;
    }
    unit = static_cast<char16_t>(wide);
    return true;
}

}  // namespace

std::u16string ToWide(std::string_view text) {
    // Without a zero byte find gives npos, and substr then takes the whole text.
    return Common::Windows1252::Decode(text.substr(0, text.find('\0')));
}

std::string ToNarrow(std::u16string_view text, char defaultChar) {
    return Common::Windows1252::Encode(text, defaultChar);
}

std::vector<uint8_t> ToUtf8(std::u16string_view text) {
    std::string bytes;
    Platform::Utf8::Encode(text, bytes);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::u16string FromUtf8(std::string_view bytes) {
    return Platform::Utf8::Decode(bytes);
}

std::u16string FromUtf8(std::span<const uint8_t> bytes) {
    return Platform::Utf8::Decode(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::u16string FromUtf16BigEndian(std::string_view bytes) {
    // Halving rounds down: three bytes make one unit.
    std::u16string text(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The casts to unsigned char prevent sign extension: 20 AC gives 0x20AC, whereas a
        // negative AC would set all the high bits.
        text[i] = static_cast<char16_t>((static_cast<unsigned char>(bytes[2 * i]) << 8) |
                                        static_cast<unsigned char>(bytes[2 * i + 1]));
    }
    return text;
}

std::u16string WidenByLocale(std::string_view text, const std::locale& locale) {
    const auto& facet = std::use_facet<std::ctype<wchar_t>>(locale);
    std::u16string wide(text.size(), u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!WideUnit(facet, text[i], wide[i])) {
            wide[i] = static_cast<unsigned char>(text[i]);
        }
    }
    return wide;
}

std::string NarrowByLocale(std::u16string_view text, char defaultByte, const std::locale& locale) {
    const auto& facet = std::use_facet<std::ctype<wchar_t>>(locale);
    std::string narrow(text.size(), '\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        char16_t ignored;
        // Takes the bytes that WidenByLocale passed through unchanged, before narrow could turn
        // them into defaultByte. The unit itself is not needed, just whether one exists.
        if (unit < 0x100 && !WideUnit(facet, static_cast<char>(unit), ignored)) {
            narrow[i] = static_cast<char>(unit);
        } else {
            narrow[i] = facet.narrow(static_cast<wchar_t>(unit), defaultByte);
        }
    }
    return narrow;
}

}  // namespace StringHelpers
