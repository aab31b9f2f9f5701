/*
 * Splits the bytes of a content stream into tokens by matching their first few characters.
 * NextToken skips white space and comments, switches on the next byte, and either emits a keyword
 * or name itself or calls a helper for numbers, strings and inline data. Everything turns on
 * position_: SetToken moves it past a finished token, LexicalError past the failed byte, and the
 * loop reads it again. Errors and lost strings go to the recognizer state, which may be shared
 * with the caller. Tokens are described by offsets into the input, and escapes are flagged, not
 * decoded.
 */
#include "engine/page/content/content_stream_lexer.h"

#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <new>
#include <string>

#include "engine/page/content/content_stream_input.h"
#include "engine/page/content/content_stream_syntax.h"

namespace Core {

namespace {

// Cannot be taken for a failure offset: those lie at or before the end of the input, far below the
// largest size_t.
constexpr size_t kNoMismatch = static_cast<size_t>(-1);

// Exact powers of ten: a mantissa below 2^53 divided by one of them is correctly rounded.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
// Integers up to 2^53 convert to double exactly, so the division is the one step that rounds.
constexpr uint64_t kExactMantissaLimit = uint64_t{1} << 53;

// Converting a double beyond the range of float is undefined in C++, so the limits come first:
// 1e39 gives FLT_MAX.
float ClampToFloat(double value) noexcept {
    if (value > FLT_MAX) {
        return FLT_MAX;
    }
    if (value < -FLT_MAX) {
        return -FLT_MAX;
    }
    return static_cast<float>(value);
}

// The value in double precision within the range of a float: positions are worked out from it
// as other readers work them out, and a float taken from it is the clamped float.
double ClampToFloatRange(double value) noexcept {
    // Nothing is narrowed here: 16777217 stays as it is, where a float would hold 16777216.
    return std::clamp(value, static_cast<double>(-FLT_MAX), static_cast<double>(FLT_MAX));
}

// The conversion cuts toward zero, so a caller that wants rounding does it beforehand, as
// LexNumber does for reals. Without the two limits an out-of-range value would be undefined
// behaviour.
int64_t ClampToInt64(double value) noexcept {
    // 2^63 is exact in double; anything at or above it saturates.
    if (value >= 9223372036854775808.0) {
        return INT64_MAX;
    }
    if (value <= -9223372036854775808.0) {
        return INT64_MIN;
    }
    return static_cast<int64_t>(value);
}

// Text of a number without a '+' sign, which from_chars does not take.
double ParseDecimal(const uint8_t* begin, const uint8_t* end) noexcept {
    const char* first = reinterpret_cast<const char*>(begin);
    const char* last = reinterpret_cast<const char*>(end);
    // A minus is understood by from_chars, so only the plus is stepped over: "+3.5" is parsed as
    // "3.5", "-3.5" as it stands.
    if (first != last && *first == '+') {
        ++first;
    }
    double value = 0;
    // The fixed format takes no exponent, and from_chars ignores the locale, so the separator is a
    // point whatever the program's settings.
    const auto result = std::from_chars(first, last, value, std::chars_format::fixed);
    if (result.ec == std::errc::result_out_of_range) {
        // Too many digits for a double: only huge magnitudes get here, not tiny ones, since
        // there is no exponent and underflow needs one.
        return *first == '-' ? -DBL_MAX : DBL_MAX;
    }
    return value;
}

}  // namespace

// A caller's state is used but not owned. Otherwise ownState_ holds a new one, and state_ can be
// set from it because ownState_ is declared earlier in the class; swapping the two members would
// break this. Data and size are read from the input once, here.
ContentStreamLexer::ContentStreamLexer(ContentStreamInput& input,
                                       ContentStreamRecognizerState* state)
    : input_(input),
      ownState_(state == nullptr ? std::make_unique<ContentStreamRecognizerState>() : nullptr),
      state_(state == nullptr ? ownState_.get() : state),
      data_(input.Data()),
      size_(input.Size()) {}

const char* ContentStreamLexer::GetGrammarFileName() const noexcept {
    return "engine/page/content/content_stream_lexer.cpp";
}

// Compares the tail of a word whose first letters NextToken has already matched. For "fax" it
// starts at the x with "lse" and returns that offset. If the input ends too early the result is
// size_, which LexicalError reports as the end of input.
size_t ContentStreamLexer::Mismatch(size_t position, const char* rest) const noexcept {
    for (; *rest != '\0'; ++rest, ++position) {
        if (position >= size_ || data_[position] != static_cast<uint8_t>(*rest)) {
            return position;
        }
    }
    return kNoMismatch;
}

// With an unnamed input, "Qq BTx" is reported as "-content-(offset 5) : lexer error : unexpected
// byte 0x78".
void ContentStreamLexer::LexicalError(size_t position) {
    std::string text = input_.GetName().empty() ? "-content-" : input_.GetName();
    text += "(offset " + std::to_string(position) + ") : lexer error : ";
    if (position < size_) {
        char byte[48];
        std::snprintf(byte, sizeof byte, "unexpected byte 0x%02X", data_[position]);
        text += byte;
    } else {
        text += "unexpected end of input";
    }
    state_->Report(text);
    // This keeps NextToken from looping on the same byte: the position ends up beyond the failed
    // byte, or at the end, where the next round gives CT_EOF.
    position_ = position < size_ ? position + 1 : size_;
}

// Each round returns a token or drops something and goes on. A continue inside the switch restarts
// the outer loop, and by then position_ must have moved: the comment case sets it directly, the
// failure paths through LexicalError.
void ContentStreamLexer::NextToken(ContentToken& token) {
    const uint8_t* const d = data_;
    const size_t n = size_;
    // The byte at i, or -1 past the end.
    const auto at = [d, n](size_t i) -> int { return i < n ? d[i] : -1; };
    // Emits a keyword of `length` bytes at p.
    const auto keyword = [this, &token](int32_t type, size_t p, size_t length) {
        SetToken(token, type, p, length);
    };

    for (;;) {
        // Read afresh each round, because a comment or an error has moved position_ since the last
        // one.
        size_t p = position_;
        while (p < n && ContentSyntax::IsWhiteSpace(d[p])) {
            ++p;
        }
        if (p >= n) {
            // A length of 0 at n leaves position_ at n, so later calls arrive here again.
            SetToken(token, CT_EOF, n, 0);
            return;
        }
        const uint8_t c = d[p];
        switch (c) {
            case '%':
                ++p;
                // The line break is left for the white-space skip of the next round, so CR, LF and
                // CR LF need no separate cases.
                while (p < n && d[p] != '\r' && d[p] != '\n') {
                    ++p;
                }
                position_ = p;
                continue;
            case '/': {
                // The token starts after the slash, so its text is the bare name, and a lone "/"
                // gives a name of length 0. An escape such as "#20" stays in the text as three
                // bytes and is only flagged.
                size_t q = p + 1;
                uint32_t flags = 0;
                while (q < n && ContentSyntax::IsNameCharacter(d[q])) {
                    if (d[q] == '#') {
                        flags = ContentToken::kHasEscapes;
                    }
                    ++q;
                }
                SetToken(token, CT_NAME, p + 1, q - p - 1);
                // Must follow SetToken, which clears the flags.
                token.flags = flags;
                return;
            }
            case '+':
            case '-': {
                // A sign without a digit or point after it is dropped alone, and the next byte is
                // lexed in its own right. "+." passes this test and is turned down in LexNumber if
                // no digit follows.
                const int next = at(p + 1);
                if (next == '.' || (next >= '0' && next <= '9')) {
                    if (LexNumber(token, p)) {
                        return;
                    }
                } else {
                    LexicalError(p);
                }
                continue;
            }
            case '.':
            case '0':
            case '1':
            case '2':
            case '3':
            case '4':
            case '5':
            case '6':
            case '7':
            case '8':
            case '9':
                if (LexNumber(token, p)) {
                    return;
                }
                continue;
            case '(':
                if (LexLiteral(token, p)) {
                    return;
                }
                continue;
            case '<': {
                const int next = at(p + 1);
                // Tested before the hex string, which begins with the same byte.
                if (next == '<') {
                    return keyword(CT_DictionaryBegin, p, 2);
                }
                // The second byte must be able to stand in a hex string. In "<z" just the "<" is
                // dropped and z is looked at next; "<4G" passes here and fails later, in
                // LexHexString.
                if (next == '>' ||
                    (next >= 0 && (ContentSyntax::HexValue(static_cast<uint8_t>(next)) >= 0 ||
                                   ContentSyntax::IsWhiteSpace(static_cast<uint8_t>(next))))) {
                    if (LexHexString(token, p)) {
                        return;
                    }
                } else {
                    LexicalError(p);
                }
                continue;
            }
            case '>':
                if (at(p + 1) == '>') {
                    return keyword(CT_DictionaryEnd, p, 2);
                }
                // The failure is placed on the second byte, so both go: ">x" is one error, not
                // two.
                LexicalError(p + 1);
                continue;
            case '[':
                return keyword(CT_ArrayBegin, p, 1);
            case ']':
                return keyword(CT_ArrayEnd, p, 1);
            case '\'':
                return keyword(CT_Quote, p, 1);
            case '"':
                return keyword(CT_DoubleQuote, p, 1);
            case 'I':
                // The data after ID is taken at once and becomes the token; no separate token is
                // handed out for ID itself.
                if (at(p + 1) == 'D') {
                    LexInlineData(token, p);
                    return;
                }
                LexicalError(p + 1);
                continue;
            case 'B':
                // Once D or M follows, the third byte must be C, since neither "BD" nor "BM" is a
                // keyword: "BMx" is one error, at the x. A second byte not listed here leaves a
                // plain B and is lexed next.
                switch (at(p + 1)) {
                    case '*':
                        return keyword(CT_BStar, p, 2);
                    case 'D':
                        if (at(p + 2) == 'C') {
                            return keyword(CT_BDC, p, 3);
                        }
                        LexicalError(p + 2);
                        continue;
                    case 'I':
                        return keyword(CT_BI, p, 2);
                    case 'M':
                        if (at(p + 2) == 'C') {
                            return keyword(CT_BMC, p, 3);
                        }
                        LexicalError(p + 2);
                        continue;
                    case 'T':
                        return keyword(CT_BT, p, 2);
                    case 'X':
                        return keyword(CT_BX, p, 2);
                    default:
                        return keyword(CT_B, p, 1);
                }
            case 'E':
                // E alone is no keyword, unlike B, so an unknown second byte puts the failure on
                // the E and is kept: "E(b)" still yields the string.
                switch (at(p + 1)) {
                    case 'I':
                        return keyword(CT_EI, p, 2);
                    case 'M':
                        if (at(p + 2) == 'C') {
                            return keyword(CT_EMC, p, 3);
                        }
                        LexicalError(p + 2);
                        continue;
                    case 'T':
                        return keyword(CT_ET, p, 2);
                    case 'X':
                        return keyword(CT_EX, p, 2);
                    default:
                        LexicalError(p);
                        continue;
                }
            case 'D':
                switch (at(p + 1)) {
                    case 'P':
                        return keyword(CT_DP, p, 2);
                    case 'o':
                        return keyword(CT_Do, p, 2);
                    default:
                        LexicalError(p);
                        continue;
                }
            case 'M':
                if (at(p + 1) == 'P') {
                    return keyword(CT_MP, p, 2);
                }
                return keyword(CT_M, p, 1);
            case 'S':
                // The longest spelling has to win. Returning S at once would leave "CN" behind,
                // which fails.
                if (at(p + 1) == 'C') {
                    if (at(p + 2) == 'N') {
                        return keyword(CT_SCN, p, 3);
                    }
                    return keyword(CT_SC, p, 2);
                }
                return keyword(CT_S, p, 1);
            case 'T': {
                int32_t type = CT_Invalid;
                switch (at(p + 1)) {
                    case '*':
                        type = CT_TStar;
                        break;
                    case 'D':
                        type = CT_TD;
                        break;
                    case 'J':
                        type = CT_TJ;
                        break;
                    case 'L':
                        type = CT_TL;
                        break;
                    case 'c':
                        type = CT_Tc;
                        break;
                    case 'd':
                        type = CT_Td;
                        break;
                    case 'f':
                        type = CT_Tf;
                        break;
                    case 'j':
                        type = CT_Tj;
                        break;
                    case 'm':
                        type = CT_Tm;
                        break;
                    case 'r':
                        type = CT_Tr;
                        break;
                    case 's':
                        type = CT_Ts;
                        break;
                    case 'w':
                        type = CT_Tw;
                        break;
                    case 'z':
                        type = CT_Tz;
                        break;
                    default:
                        break;
                }
                // No second byte matched, and T is no keyword alone. Only the T is dropped, so the
                // string in "T(a)" survives.
                if (type == CT_Invalid) {
                    LexicalError(p);
                    continue;
                }
                return keyword(type, p, 2);
            }
            case 'W':
                if (at(p + 1) == '*') {
                    return keyword(CT_WStar, p, 2);
                }
                return keyword(CT_W, p, 1);
            case 'b':
                if (at(p + 1) == '*') {
                    return keyword(CT_bStar, p, 2);
                }
                return keyword(CT_b, p, 1);
            case 'c':
                switch (at(p + 1)) {
                    case 'm':
                        return keyword(CT_cm, p, 2);
                    case 's':
                        return keyword(CT_cs, p, 2);
                    default:
                        return keyword(CT_c, p, 1);
                }
            case 'd':
                // Only 0 and 1 join the d; "d2" is the keyword d followed by the integer 2.
                switch (at(p + 1)) {
                    case '0':
                        return keyword(CT_d0, p, 2);
                    case '1':
                        return keyword(CT_d1, p, 2);
                    default:
                        return keyword(CT_d, p, 1);
                }
            case 'f':
                switch (at(p + 1)) {
                    case '*':
                        return keyword(CT_fStar, p, 2);
                    case 'a': {
                        // The letters "fa" commit to false: f is not tried as a keyword once an a
                        // follows it.
                        const size_t bad = Mismatch(p + 2, "lse");
                        if (bad == kNoMismatch) {
                            return keyword(CT_false, p, 5);
                        }
                        LexicalError(bad);
                        continue;
                    }
                    default:
                        return keyword(CT_f, p, 1);
                }
            case 'g':
                if (at(p + 1) == 's') {
                    return keyword(CT_gs, p, 2);
                }
                return keyword(CT_g, p, 1);
            case 'n':
                if (at(p + 1) == 'u') {
                    // As with "fa", "nu" commits to the longer word. The failed byte is skipped
                    // along with the letters, which in "nul 3" is the space, so 3 is read next.
                    const size_t bad = Mismatch(p + 2, "ll");
                    if (bad == kNoMismatch) {
                        return keyword(CT_null, p, 4);
                    }
                    LexicalError(bad);
                    continue;
                }
                return keyword(CT_n, p, 1);
            case 'r':
                switch (at(p + 1)) {
                    case 'e':
                        return keyword(CT_re, p, 2);
                    case 'g':
                        return keyword(CT_rg, p, 2);
                    case 'i':
                        return keyword(CT_ri, p, 2);
                    default:
                        LexicalError(p);
                        continue;
                }
            case 's':
                switch (at(p + 1)) {
                    case 'c':
                        if (at(p + 2) == 'n') {
                            return keyword(CT_scn, p, 3);
                        }
                        return keyword(CT_sc, p, 2);
                    case 'h':
                        return keyword(CT_sh, p, 2);
                    default:
                        return keyword(CT_s, p, 1);
                }
            // There is no keyword t to fall back on, so "rue" must follow. "truex" still gives
            // true, and the x then fails by itself.
            case 't': {
                const size_t bad = Mismatch(p + 1, "rue");
                if (bad == kNoMismatch) {
                    return keyword(CT_true, p, 4);
                }
                LexicalError(bad);
                continue;
            }
            case 'C':
                if (at(p + 1) == 'S') {
                    return keyword(CT_CS, p, 2);
                }
                LexicalError(p + 1);
                continue;
            case 'R':
                if (at(p + 1) == 'G') {
                    return keyword(CT_RG, p, 2);
                }
                LexicalError(p + 1);
                continue;
            // The letters from here on begin no longer keyword, so they are decided without
            // looking ahead.
            case 'F':
                return keyword(CT_F, p, 1);
            case 'G':
                return keyword(CT_G, p, 1);
            case 'J':
                return keyword(CT_J, p, 1);
            case 'K':
                return keyword(CT_K, p, 1);
            case 'Q':
                return keyword(CT_Q, p, 1);
            case 'h':
                return keyword(CT_h, p, 1);
            case 'i':
                return keyword(CT_i, p, 1);
            case 'j':
                return keyword(CT_j, p, 1);
            case 'k':
                return keyword(CT_k, p, 1);
            case 'l':
                return keyword(CT_l, p, 1);
            case 'm':
                return keyword(CT_m, p, 1);
            case 'q':
                return keyword(CT_q, p, 1);
            case 'v':
                return keyword(CT_v, p, 1);
            case 'w':
                return keyword(CT_w, p, 1);
            case 'y':
                return keyword(CT_y, p, 1);
            default:
                // Bytes that begin no token, braces for example, are dropped one at a time, each
                // with its own error.
                LexicalError(p);
                continue;
        }
    }
}

// Expects a sign, digit or point at position, as NextToken ensures. Digits on both sides of the
// point go into one mantissa, so 1.25 is held as 125 with two fraction digits and comes out as 125
// / 100. Without a point the token is an integer. The number stops at the first byte that does not
// fit: "1.2.3" is 1.2 and then .3.
bool ContentStreamLexer::LexNumber(ContentToken& token, size_t position) {
    const uint8_t* const begin = data_ + position;
    const uint8_t* const end = data_ + size_;
    const uint8_t* p = begin;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-') {
        ++p;
    }
    // Up to 19 digits fit the mantissa; longer numbers are converted from their text.
    uint64_t mantissa = 0;
    const uint8_t* const integerStart = p;
    // The cast wraps bytes below '0' to large values, so one comparison rejects both sides of the
    // digit range.
    while (p < end && static_cast<uint8_t>(*p - '0') < 10) {
        mantissa = mantissa * 10 + static_cast<uint8_t>(*p - '0');
        ++p;
    }
    const size_t integerDigits = static_cast<size_t>(p - integerStart);
    if (p >= end || *p != '.') {
        int64_t value = 0;
        // Eighteen digits stay below 10^18 and fit an int64_t; with more, the mantissa may exceed
        // it or have wrapped, so the text is parsed instead and the result saturates. Leading
        // zeros count as digits, which only sends the number along the slower path.
        if (integerDigits > 18) {
            const double approximate = ParseDecimal(begin, p);
            value = ClampToInt64(approximate);
            token.real = ClampToFloatRange(approximate);
        } else {
            value = negative ? -static_cast<int64_t>(mantissa) : static_cast<int64_t>(mantissa);
            // Taken from the integer, so "-0" gives a plain zero.
            token.real = static_cast<double>(value);
        }
        SetToken(token, CT_INTEGER, position, static_cast<size_t>(p - begin));
        token.integer = value;
        return true;
    }
    ++p;  // the point
    const uint8_t* const fractionStart = p;
    while (p < end && static_cast<uint8_t>(*p - '0') < 10) {
        mantissa = mantissa * 10 + static_cast<uint8_t>(*p - '0');
        ++p;
    }
    const size_t fractionDigits = static_cast<size_t>(p - fractionStart);
    // "1." and ".5" are numbers, a point alone is not. The failed byte is the one after the point:
    // in ". 5" the space is skipped and 5 is read next.
    if (integerDigits == 0 && fractionDigits == 0) {
        LexicalError(static_cast<size_t>(p - data_));
        return false;
    }
    double value = 0;
    // The digit count is needed beside the mantissa limit, because a longer number could have
    // wrapped the mantissa to a small value. Nineteen digits stay below 2^64. For 197.908363 the
    // quotient is 197908363 / 1e6.
    if (integerDigits + fractionDigits <= 19 && mantissa <= kExactMantissaLimit &&
        fractionDigits < std::size(kPowersOfTen)) {
        value = static_cast<double>(mantissa) / kPowersOfTen[fractionDigits];
        if (negative) {
            value = -value;
        }
    } else {
        value = ParseDecimal(begin, p);
    }
    const float real = ClampToFloat(value);
    SetToken(token, CT_REAL, position, static_cast<size_t>(p - begin));
    token.real = ClampToFloatRange(value);
    // Rounds half away from zero: 2.5 gives 3, -1.5 gives -2, 0.1 gives 0. The float is what gets
    // rounded, not the double, and this can show: 0.49999999 is 0.5 as a float and gives 1.
    token.integer = ClampToInt64(real >= 0 ? std::trunc(real + 0.5) : std::trunc(real - 0.5));
    return true;
}

// Parentheses may nest inside the string: in "(a(b)c)" the count goes to 2, back to 1, and reaches
// 0 at the last byte. The token's text includes the outer pair, unlike a name's slash.
bool ContentStreamLexer::LexLiteral(ContentToken& token, size_t position) {
    const uint8_t* const d = data_;
    const size_t n = size_;
    size_t p = position + 1;
    size_t nesting = 1;
    uint32_t flags = 0;
    while (p < n) {
        const uint8_t c = d[p];
        if (c == '\\') {
            // Any byte after a backslash belongs to the escape, a parenthesis included.
            flags = ContentToken::kHasEscapes;
            // May step one past n when the backslash is the last byte; the loop then ends and the
            // string counts as unfinished.
            p += 2;
            continue;
        }
        if (c == '(') {
            ++nesting;
        } else if (c == ')') {
            if (--nesting == 0) {
                SetToken(token, CT_LITERAL, position, p + 1 - position);
                token.flags = flags;
                return true;
            }
        } else if (c == '\r') {
            // A raw CR is flagged like an escape, since PDF reads an end of line inside a literal
            // string as a single line feed, so the bytes are not yet the value.
            flags = ContentToken::kHasEscapes;
        }
        ++p;
    }
    // The string runs to the end of the stream: the text it holds is not shown.
    state_->NoteLoss();
    // Passing n makes the report name the end of input and puts position_ there, so nothing after
    // the opening parenthesis is lexed again.
    LexicalError(n);
    return false;
}

// Only checks that the bytes are hex digits or white space and spans them, angle brackets
// included. Digits are neither decoded nor counted, so "<>" and an odd number of digits both pass.
bool ContentStreamLexer::LexHexString(ContentToken& token, size_t position) {
    const uint8_t* const d = data_;
    const size_t n = size_;
    for (size_t p = position + 1; p < n; ++p) {
        const uint8_t c = d[p];
        if (c == '>') {
            SetToken(token, CT_HEXSTRING, position, p + 1 - position);
            return true;
        }
        if (ContentSyntax::HexValue(c) < 0 && !ContentSyntax::IsWhiteSpace(c)) {
            // The digits so far are lost, and the rest is lexed as ordinary content: "<4G 1>" goes
            // on with the integer 1.
            state_->NoteLoss();
            LexicalError(p);
            return false;
        }
    }
    state_->NoteLoss();
    LexicalError(n);
    return false;
}

void ContentStreamLexer::LexInlineData(ContentToken& token, size_t position) {
    const uint8_t* const d = data_;
    const size_t n = size_;
    // After "ID": one separating byte, or CR LF.
    size_t start = position + 2;
    // CR LF is taken as one separator, or its LF would become the first data byte. When the input
    // stops right after "ID", start stays at n.
    if (start + 1 < n && d[start] == '\r' && d[start + 1] == '\n') {
        start += 2;
    } else if (start < n) {
        ++start;
    }
    const size_t end = ContentSyntax::FindInlineDataEnd(d, n, start);
    // The token holds the data alone. position_ is left at its end, so the break before EI is
    // skipped as white space and EI arrives as the next token.
    SetToken(token, CT_INLINEDATA, start, end - start);
}

std::unique_ptr<ContentStreamLexer> ContentStreamLexerNew(ContentStreamInput* input) {
    return ContentStreamLexerNewSSD(input, nullptr);
}

std::unique_ptr<ContentStreamLexer> ContentStreamLexerNewSSD(ContentStreamInput* input,
                                                             ContentStreamRecognizerState* state) {
    if (input == nullptr) {
        return nullptr;
    }
    // The lexer and any state it makes for itself are both allocated inside this block, so either
    // allocation failing gives null.
    try {
        return std::make_unique<ContentStreamLexer>(*input, state);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace Core
