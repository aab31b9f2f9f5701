#include "platform/utf8/utf8.h"

#include <cstdint>

namespace Platform::Utf8 {
namespace {

constexpr char16_t kReplacement = u'\uFFFD';

void AppendCodePoint(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

void AppendUtf16(char32_t cp, std::u16string& out) {
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

// One sequence of the input: its value and length, or, ill-formed, the length of the maximal
// subsequence to replace (the lead byte and the continuation bytes that fitted before it broke
// off).
struct Sequence {
    char32_t cp = 0;
    std::size_t length = 1;
    bool wellFormed = false;
};

Sequence ReadSequence(const unsigned char* p, std::size_t n, std::size_t i) {
    Sequence sequence;
    const unsigned char lead = p[i];
    if (lead < 0x80) {
        sequence.cp = lead;
        sequence.wellFormed = true;
        return sequence;
    }
    // The number of continuation bytes and the range the first of them must lie in; the
    // narrowed range rules out overlong forms, surrogates and values past U+10FFFF.
    std::size_t trail;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    char32_t cp;
    if (lead >= 0xC2 && lead <= 0xDF) {
        trail = 1;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        trail = 2;
        cp = lead & 0x0F;
        if (lead == 0xE0) {
            low = 0xA0;
        } else if (lead == 0xED) {
            high = 0x9F;
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        trail = 3;
        cp = lead & 0x07;
        if (lead == 0xF0) {
            low = 0x90;
        } else if (lead == 0xF4) {
            high = 0x8F;
        }
    } else {
        return sequence;
    }
    std::size_t k = 1;
    for (; k <= trail; ++k) {
        if (i + k >= n) {
            break;
        }
        const unsigned char c = p[i + k];
        if (c < low || c > high) {
            break;
        }
        low = 0x80;
        high = 0xBF;
        cp = (cp << 6) | (c & 0x3F);
    }
    sequence.length = k;
    if (k > trail) {
        sequence.cp = cp;
        sequence.wellFormed = true;
    }
    return sequence;
}

}  // namespace

void Encode(std::u16string_view text, std::string& out) {
    out.reserve(out.size() + text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit < 0x80) {
            out.push_back(static_cast<char>(unit));
        } else if (unit < 0xD800 || unit > 0xDFFF) {
            AppendCodePoint(unit, out);
        } else if (unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                   text[i + 1] <= 0xDFFF) {
            AppendCodePoint(0x10000 + ((char32_t{unit} - 0xD800) << 10) + (text[i + 1] - 0xDC00),
                            out);
            ++i;
        } else {
            AppendCodePoint(kReplacement, out);
        }
    }
}

std::u16string Decode(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    for (std::size_t i = 0; i < bytes.size();) {
        const Sequence sequence = ReadSequence(p, bytes.size(), i);
        if (sequence.wellFormed) {
            AppendUtf16(sequence.cp, out);
        } else {
            out.push_back(kReplacement);
        }
        i += sequence.length;
    }
    return out;
}

bool IsWellFormed(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    for (std::size_t i = 0; i < bytes.size();) {
        const Sequence sequence = ReadSequence(p, bytes.size(), i);
        if (!sequence.wellFormed) {
            return false;
        }
        i += sequence.length;
    }
    return true;
}

}  // namespace Platform::Utf8
