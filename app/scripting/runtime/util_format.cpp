/*
 * Formats one printf conversion or a whole printx picture, without touching the script engine.
 * FormatPrintfConversion reads its text from left to right (separator style, flag, width,
 * precision, letter), moving one index forward, and then formats the argument that the letter
 * selects. FormatPrintx walks the picture with two pieces of state, the case mode and the position
 * in the source. Both answer input they cannot serve with an empty text, not an error.
 */
#include "app/scripting/runtime/util_format.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>

namespace JSApi {

namespace {

constexpr size_t kMostDigits = 1000;

// Accepts decimal digits only. Empty text or any other character makes the number absent, so the
// "-5" of "%-5d" means no width at all.
std::optional<size_t> PlainNumber(std::u16string_view text) {
    if (text.empty())
        return std::nullopt;
    size_t value = 0;
    for (const char16_t c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // Capping at every digit keeps long input from overflowing: "99999" goes 9, 99, 999, 1000,
        // 1000.
        value = std::min(kMostDigits, value * 10 + static_cast<size_t>(c - u'0'));
    }
    return value;
}

std::u16string Widen(std::string_view text) {
    return std::u16string(text.begin(), text.end());
}

// Pads on the left with spaces and never cuts: a text longer than the width stays whole.
std::u16string RightAligned(std::u16string text, std::optional<size_t> width) {
    if (width && text.size() < *width)
        text.insert(0, *width - text.size(), u' ');
    return text;
}

// Uses to_chars because its output does not depend on the locale. The largest double has 309
// integral digits, so 330 also leaves room for the sign and the point. A failed conversion gives
// an empty string.
std::string Fixed(double number, size_t decimals) {
    // Room for the integral digits of the largest double and the decimals asked for.
    std::string buffer(330 + decimals, '\0');
    const std::to_chars_result written =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), number,
                      std::chars_format::fixed, static_cast<int>(decimals));
    buffer.resize(written.ec == std::errc() ? static_cast<size_t>(written.ptr - buffer.data()) : 0);
    return buffer;
}

// A positive mode makes upper case, a negative one lower case, and zero leaves the character
// alone.
char16_t ApplyCase(char16_t c, int mode) {
    if (mode > 0 && c >= u'a' && c <= u'z')
        return static_cast<char16_t>(c - u'a' + u'A');
    if (mode < 0 && c >= u'A' && c <= u'Z')
        return static_cast<char16_t>(c - u'A' + u'a');
    return c;
}

}  // namespace

std::u16string FormatPrintfConversion(std::u16string_view conversion, double number,
                                      int32_t integer, std::u16string_view text) {
    constexpr std::u16string_view kWidthEnd = u".dfsx";
    constexpr std::u16string_view kLetters = u"dfsx";
    size_t at = 0;
    // A style digit is skipped with its comma only if something besides the letter follows:
    // ",0.1f" goes on at ".", while ",d" goes on at "d".
    if (!conversion.empty() && conversion[0] == u',')
        at = conversion.size() >= 3 ? 2 : 1;
    // At most one flag is passed over. In "05d" the zero counts as the flag, so 42 is padded with
    // spaces to width 5.
    if (at < conversion.size() &&
        std::u16string_view(u"+ 0#").find(conversion[at]) != std::u16string_view::npos)
        ++at;
    std::optional<size_t> width;
    std::optional<size_t> precision;
    if (at < conversion.size() && conversion[at] != u'.') {
        // The search gives npos when no end is found; the clamp turns that into the end of the
        // text.
        const size_t end = std::min(conversion.find_first_of(kWidthEnd, at), conversion.size());
        width = PlainNumber(conversion.substr(at, end - at));
        at = end;
    }
    if (at < conversion.size() && conversion[at] == u'.') {
        const size_t end = std::min(conversion.find_first_of(kLetters, at + 1), conversion.size());
        precision = PlainNumber(conversion.substr(at + 1, end - at - 1));
        at = end;
    }
    const char16_t letter = at < conversion.size() ? conversion[at] : u'\0';
    switch (letter) {
        case u'd':
            return RightAligned(Widen(std::to_string(integer)), width);
        case u'f':
            return RightAligned(Widen(Fixed(number, precision.value_or(0))), width);
        case u's':
            return std::u16string(text);
        case u'x': {
            char digits[16];
            // The unsigned cast prints the two's complement bits, so -1 becomes FFFFFFFF. Eight
            // digits are the most a 32-bit value needs, so the buffer suffices.
            const std::to_chars_result written =
                std::to_chars(digits, digits + sizeof digits, static_cast<uint32_t>(integer), 16);
            std::string hex(digits, written.ptr);
            std::transform(hex.begin(), hex.end(), hex.begin(), [](char c) {
                return c >= 'a' && c <= 'f' ? static_cast<char>(c - 32) : c;
            });
            return RightAligned(Widen(hex), width);
        }
        default:
            return {};
    }
}

std::u16string FormatPrintx(std::u16string_view picture, std::u16string_view source) {
    std::u16string result;
    int mode = 0;
    size_t from = 0;
    for (size_t i = 0; i < picture.size(); ++i) {
        const char16_t c = picture[i];
        switch (c) {
            case u'*':
                // The rest is copied without the case mode, and whatever follows "*" in the
                // picture is ignored.
                result.append(source.substr(std::min(from, source.size())));
                return result;
            case u'>':
                mode = 1;
                break;
            case u'<':
                mode = -1;
                break;
            case u'=':
                mode = 0;
                break;
            case u'\\':
                // Taking the next character here keeps it out of the switch, so an escaped "9" is
                // a literal, though the case mode still applies.
                if (i + 1 < picture.size())
                    result.push_back(ApplyCase(picture[++i], mode));
                break;
            case u'?':
            case u'X':
            case u'A':
                return {};
            case u'9': {
                // Characters before the next digit are lost: "9-9" on "a1b2" gives "1-2". Running
                // out of digits discards the text built so far too.
                while (from < source.size() && (source[from] < u'0' || source[from] > u'9'))
                    ++from;
                if (from >= source.size())
                    return {};
                result.push_back(source[from++]);
                break;
            }
            default:
                result.push_back(ApplyCase(c, mode));
                break;
        }
    }
    return result;
}

}  // namespace JSApi
