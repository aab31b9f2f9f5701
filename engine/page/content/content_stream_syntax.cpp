/*
 * Finds where raw inline image bytes stop and turns the source text of names and strings into the
 * bytes they stand for. The functions keep no state between calls. The three decoders append to
 * the caller's string without clearing it, so a caller that reuses one string must empty it first.
 */
#include "engine/page/content/content_stream_syntax.h"

namespace Core::ContentSyntax {

namespace {

bool EndsInlineData(uint8_t c) noexcept {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

size_t FindInlineDataEnd(const uint8_t* data, size_t size, size_t start) noexcept {
    for (size_t i = start; i < size; ++i) {
        const uint8_t c = data[i];
        if (c != '\r' && c != '\n') {
            continue;
        }
        // Tested at the CR so that the whole CR LF stays out of the data; matching at the LF would
        // leave the CR in. For "ab", CR, LF, "EI" the size is 6 and i is 2, so 2 is returned.
        if (c == '\r' && i + 3 < size && data[i + 1] == '\n' && data[i + 2] == 'E' &&
            data[i + 3] == 'I') {
            return i;
        }
        if (i + 2 < size && data[i + 1] == 'E' && data[i + 2] == 'I' &&
            (i + 3 == size || EndsInlineData(data[i + 3]))) {
            return i;
        }
    }
    // Many writers put a space, not a line break, before "EI". Without this the image would
    // take the rest of the content with it, as data.
    for (size_t i = start; i + 2 < size; ++i) {
        const bool before = EndsInlineData(data[i]) || data[i] == '>';
        if (before && data[i + 1] == 'E' && data[i + 2] == 'I' &&
            (i + 3 == size || EndsInlineData(data[i + 3]))) {
            // A '>' belongs to the data, so the end lies after it: "4A>EI" matches at 2 and
            // returns 3. White space is left out instead.
            return data[i] == '>' ? i + 1 : i;
        }
    }
    return size;
}

void DecodeName(std::string_view text, std::string& out) {
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        const uint8_t c = static_cast<uint8_t>(text[i]);
        // Both digits must lie inside the text. In "A#20B" the '#' at 1 gives 2 * 16 + 0 = 32, and
        // i moves to the last digit.
        if (c == '#' && i + 2 < n) {
            const int high = HexValue(static_cast<uint8_t>(text[i + 1]));
            const int low = HexValue(static_cast<uint8_t>(text[i + 2]));
            if (high >= 0 && low >= 0) {
                out.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.push_back(static_cast<char>(c));
    }
}

void DecodeLiteral(std::string_view text, std::string& out) {
    if (text.size() < 2) {
        return;
    }
    // The first and last bytes are taken to be the parentheses and are dropped unchecked.
    const char* p = text.data() + 1;
    const char* const end = text.data() + text.size() - 1;
    while (p < end) {
        // Runs without escapes or CR are copied whole.
        const char* plain = p;
        while (p < end && *p != '\\' && *p != '\r') {
            ++p;
        }
        out.append(plain, p);
        if (p >= end) {
            break;
        }
        if (*p == '\r') {
            out.push_back('\n');
            p += (p + 1 < end && p[1] == '\n') ? 2 : 1;
            continue;
        }
        // A backslash; the lexer keeps the byte after it inside the text.
        if (++p >= end) {
            break;
        }
        const char c = *p++;
        switch (c) {
            // An escaped line break adds nothing, and CR LF counts as one break.
            case '\n':
                break;
            case '\r':
                if (p < end && *p == '\n') {
                    ++p;
                }
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'b':
                out.push_back('\b');
                break;
            case 'f':
                out.push_back('\f');
                break;
            default:
                if (c >= '0' && c <= '7') {
                    int value = c - '0';
                    // Takes at most two more octal digits: \053 gives 5 * 8 + 3 = 43. Three digits
                    // can reach 511, so the value is cut to its low byte and \777 gives 255.
                    for (int k = 0; k < 2 && p < end && *p >= '0' && *p <= '7'; ++k) {
                        value = value * 8 + (*p++ - '0');
                    }
                    out.push_back(static_cast<char>(value & 0xFF));
                } else {
                    // Not an escape: the backslash goes, the byte stays.
                    out.push_back(c);
                }
                break;
        }
    }
}

void DecodeHexString(std::string_view text, std::string& out) {
    int high = -1;
    for (char ch : text) {
        const int value = HexValue(static_cast<uint8_t>(ch));
        // This skips the angle brackets as well as any other byte that is no digit.
        if (value < 0) {
            continue;
        }
        if (high < 0) {
            high = value;
        } else {
            out.push_back(static_cast<char>(high * 16 + value));
            high = -1;
        }
    }
    // A lone last digit is the high half: "<901FA>" gives 90, 1F and A0.
    if (high >= 0) {
        out.push_back(static_cast<char>(high * 16));
    }
}

}  // namespace Core::ContentSyntax
