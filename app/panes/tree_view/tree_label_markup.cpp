/*
 * Finds the bold run in a tree label and writes the label as RTF for the tip. Split leaves the
 * parsing to the RTF builder, and both PlainText and TipRtf take their parts from it, so measured
 * and shown text follow the same markup rules.
 */
#include "app/panes/tree_view/tree_label_markup.h"

#include <charconv>
#include <stdexcept>

namespace TreeLabelMarkup {

bool MatchesMarker(std::u16string_view text, std::ptrdiff_t position, std::u16string_view marker) {
    if (position < 0 || static_cast<size_t>(position) > text.size()) {
        throw std::invalid_argument("marker position outside the label");
    }
    const auto at = static_cast<size_t>(position);
    // A position equal to the text's length is legal and simply matches nothing.
    if (marker.empty() || at == text.size() || text[at] != marker.front()) {
        return false;
    }
    // substr stops at the end of the text, so a marker cut short there compares unequal.
    return text.substr(at, marker.size()) == marker;
}

Core::RTFBuilder::StringOfThreeParts Split(std::u16string_view label) {
    return Core::RTFBuilder::StringOfThreeParts(label, kOpener, kCloser);
}

std::u16string PlainText(std::u16string_view label) {
    const Core::RTFBuilder::StringOfThreeParts parts = Split(label);
    return parts.before + parts.marked + parts.after;
}

std::string EscapePart(std::u16string_view part) {
    std::string out;
    out.reserve(part.size() * 8);
    for (const char16_t unit : part) {
        char digits[8];
        const auto result =
            std::to_chars(digits, digits + sizeof digits, static_cast<unsigned>(unit));
        const size_t length = static_cast<size_t>(result.ptr - digits);
        out += "\\u";
        // 'H' is 72 and becomes "0072"; 20013 already has five digits and gets no zeros.
        out.append(length < 4 ? 4 - length : 0, '0');
        out.append(digits, length);
        out += '?';
    }
    return out;
}

std::optional<std::string> WriteDecimal(uint32_t value) {
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    if (result.ec != std::errc()) {
        return std::nullopt;
    }
    return std::string(digits, result.ptr);
}

std::string ColourTable(uint32_t argb, const DecimalWriter& writer) {
    const std::optional<std::string> red = writer(argb >> 16 & 0xFF);
    const std::optional<std::string> green = writer(argb >> 8 & 0xFF);
    const std::optional<std::string> blue = writer(argb & 0xFF);
    // One missing component drops the whole table together with \cf1, which would otherwise select
    // a colour that was not defined.
    if (!red || !green || !blue) {
        return {};
    }
    return "{\\colortbl;\\red" + *red + "\\green" + *green + "\\blue" + *blue + ";}\\cf1";
}

std::string TipRtf(std::u16string_view label, uint32_t argb, int fontStyle,
                   const DecimalWriter& writer) {
    std::string rtf = "{\\rtf1" + ColourTable(argb, writer);
    const char* group = nullptr;
    switch (fontStyle) {
        case 0:
            rtf += ' ';
            break;
        case 1:
            group = "{\\b ";
            break;
        case 2:
            group = "{\\i ";
            break;
        case 3:
            group = "{\\b\\i ";
            break;
        // Styles outside 0 to 3 open no group and get no space either, so \f0 follows directly.
        default:
            break;
    }
    if (group != nullptr) {
        rtf += group;
    }
    rtf += "\\f0";
    const Core::RTFBuilder::StringOfThreeParts parts = Split(label);
    rtf += EscapePart(parts.before);
    rtf += "{\\b ";
    rtf += EscapePart(parts.marked);
    rtf += '}';
    rtf += EscapePart(parts.after);
    if (group != nullptr) {
        rtf += '}';
    }
    rtf += '}';
    return rtf;
}

}  // namespace TreeLabelMarkup
