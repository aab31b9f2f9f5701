#include "common/localization/text_format.h"

#include <charconv>

namespace Localization {

namespace {

template <typename Number>
std::u16string DecimalDigits(Number number) {
    char digits[24];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), number).ptr;
    return std::u16string(digits, end);
}

}  // namespace

std::u16string TextArgument::Digits(long long number) {
    return DecimalDigits(number);
}

std::u16string TextArgument::Digits(unsigned long long number) {
    return DecimalDigits(number);
}

std::u16string FormatText(std::u16string_view text, std::span<const TextArgument> values) {
    std::u16string result;
    result.reserve(text.size());
    std::size_t nextInOrder = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char16_t c = text[i];
        if (c != u'%' || i + 1 == text.size()) {
            result += c;
            ++i;
            continue;
        }
        const char16_t kind = text[i + 1];
        if (kind == u's' || kind == u'd') {
            if (nextInOrder < values.size()) {
                result += values[nextInOrder].Text();
            } else {
                result += text.substr(i, 2);
            }
            ++nextInOrder;
            i += 2;
        } else if (kind >= u'1' && kind <= u'9' && i + 2 < text.size() && text[i + 2] == u'%') {
            const std::size_t position = kind - u'1';
            if (position < values.size()) {
                result += values[position].Text();
            } else {
                result += text.substr(i, 3);
            }
            i += 3;
        } else {
            result += c;
            ++i;
        }
    }
    return result;
}

}  // namespace Localization
