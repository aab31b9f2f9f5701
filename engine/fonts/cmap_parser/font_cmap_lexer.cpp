/*
 * Turns the bytes of a CMap into tokens, one for each call of Scan, while reading the input
 * piecemeal into a sliding window. Scan works by state_, which lasts from call to call: outside a
 * CMap it looks for "begincmap", and in the body ScanBody takes brackets, numbers and keywords
 * itself. Comments, names, strings and hex strings each have a state that leads back to the body.
 * Their text gathers in pending_ and moves into the caller's value when the token is complete.
 * Code looks at bytes with Peek and gives them up with Consume, after which they cannot be read
 * again.
 */
#include "engine/fonts/cmap_parser/font_cmap_lexer.h"

#include <cstring>
#include <limits>
#include <new>

#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/input_buffer.h"

namespace Core {

namespace {

// length must be the exact number of letters in text: MatchesAt compares that many bytes and
// ScanKeyword consumes that many.
struct Keyword {
    const char* text;
    size_t length;
    int32_t token;
};

// The order of the rows does not matter, because ScanKeyword compares lengths. A keyword that
// starts with a letter other than b, e, u or d also needs that letter in ScanKeyword's first test.
constexpr Keyword kKeywords[] = {
    {"begincmap", 9, kCMapBeginCMap},
    {"endcmap", 7, kCMapEndCMap},
    {"begincodespacerange", 19, kCMapBeginCodespaceRange},
    {"endcodespacerange", 17, kCMapEndCodespaceRange},
    {"begincidrange", 13, kCMapBeginCidRange},
    {"endcidrange", 11, kCMapEndCidRange},
    {"begincidchar", 12, kCMapBeginCidChar},
    {"endcidchar", 10, kCMapEndCidChar},
    {"beginnotdefrange", 16, kCMapBeginNotdefRange},
    {"endnotdefrange", 14, kCMapEndNotdefRange},
    {"beginnotdefchar", 15, kCMapBeginNotdefChar},
    {"endnotdefchar", 13, kCMapEndNotdefChar},
    {"beginbfrange", 12, kCMapBeginBfRange},
    {"endbfrange", 10, kCMapEndBfRange},
    {"beginbfchar", 11, kCMapBeginBfChar},
    {"endbfchar", 9, kCMapEndBfChar},
    {"usecmap", 7, kCMapUseCMap},
    {"usefont", 7, kCMapUseFont},
    {"def", 3, kCMapDef},
    {"begin", 5, kCMapBegin},
    {"end", 3, kCMapEndKeyword},
    {"dict", 4, kCMapDict},
    {"dup", 3, kCMapDup},
};

// The zero byte is not in this set: the body skips it as an unknown byte, and a hex string passes
// it to LexerOutput.
bool IsWhiteSpace(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

bool IsDigit(int c) {
    return c >= '0' && c <= '9';
}

// Returns -1 for anything but a hex digit, including the -1 that Peek gives at the end of the
// input, so callers need no separate end test.
int HexValue(int c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// 0x22 to 0x7C without "#" and the delimiters % ( ) / < > [ ] {.
bool IsNameCharacter(int c) {
    // This also refuses Peek's -1, so a run of name characters stops at the end of the input.
    if (c < 0x22 || c > 0x7C)
        return false;
    switch (c) {
        case '#':
        case '%':
        case '(':
        case ')':
        case '/':
        case '<':
        case '>':
        case '[':
        case ']':
        case '{':
            return false;
        default:
            return true;
    }
}

}  // namespace

FontCMapLexer::FontCMapLexer(InputBuffer& input) : input_(input) {}

FontCMapLexer::~FontCMapLexer() = default;

void FontCMapLexer::LexerOutput(const char*, size_t) {}

ptrdiff_t FontCMapLexer::LexerInput(char* buffer, size_t maximum) {
    return static_cast<ptrdiff_t>(input_.ReadBytes(buffer, maximum));
}

// Callers rely on this not returning: they have no code for carrying on after a failed check.
void FontCMapLexer::yy_fatal_error(const char* message) {
    CORE_THROW(CToken_Exception, 27, message);
}

int FontCMapLexer::yywrap() {
    return 1;
}

// Makes the byte at offset available by reading more input, as many times as needed. Offsets count
// from start_, so they stay valid when the unread bytes are moved to the front of the buffer.
int FontCMapLexer::PeekSlow(size_t offset) {
    while (start_ + offset >= end_) {
        // Once the end has been seen, the input is not asked again, and each later look past the
        // data gives -1.
        if (inputEnded_)
            return -1;
        // The buffer is created at the first read. The non-throwing new lets a failed allocation
        // take the same error path as other scanner failures.
        if (!buffer_) {
            // Two bytes beyond the data stand for the end markers of a scan buffer.
            buffer_.reset(new (std::nothrow) uint8_t[kBufferSize + 2]);
            if (!buffer_)
                yy_fatal_error("out of dynamic memory in YY_FontCMapLexer_CREATE_BUFFER()");
        }
        // Moves the unread bytes to the front so that the consumed space can be filled again. The
        // size end_ - start_ needs start_ <= end_, which holds because bytes are peeked before
        // they are consumed.
        if (start_ > 0) {
            std::memmove(buffer_.get(), buffer_.get() + start_, end_ - start_);
            end_ -= start_;
            start_ = 0;
        }
        // The scanner looks at most 18 bytes past the current one, for the last letter of
        // "begincodespacerange", so after the move nearly the whole buffer is free. Longer
        // lookahead would have to stay within kBufferSize.
        const size_t room = kBufferSize - end_;
        if (room == 0)
            yy_fatal_error("fatal error - scanner input buffer overflow");
        const ptrdiff_t read =
            LexerInput(reinterpret_cast<char*>(buffer_.get() + end_), std::min(kReadSize, room));
        if (read < 0)
            yy_fatal_error("flex scanner failed");
        // If an override of yywrap returns 0, the loop calls LexerInput again, so that override
        // must have provided more input or the loop does not end.
        if (read == 0) {
            if (yywrap() != 0)
                inputEnded_ = true;
            continue;
        }
        end_ += static_cast<size_t>(read);
    }
    // The buffer holds unsigned bytes, so 0x80 to 0xFF come back as 128 to 255 and cannot be
    // confused with the end marker -1.
    return buffer_[start_ + offset];
}

// The caller starts length at 0 for each match. A run of 16,383 bytes passes, and the 16,384th
// byte throws, even though the bytes before it have already been consumed.
void FontCMapLexer::Extend(size_t& length) {
    if (++length >= kBufferSize)
        yy_fatal_error("fatal error - scanner input buffer overflow");
}

// Consumes nothing. The end of the input gives -1, which equals no letter, so a word cut off there
// does not match.
bool FontCMapLexer::MatchesAt(const char* word, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        if (Peek(i) != static_cast<unsigned char>(word[i]))
            return false;
    }
    return true;
}

// Returns 0 when no keyword starts here, which cannot be mistaken for a keyword since their codes
// start at 266. At "begincidrange" both "begin" and the whole word match; the longer one wins and
// 13 bytes are consumed.
int32_t FontCMapLexer::ScanKeyword() {
    const int first = Peek(0);
    if (first != 'b' && first != 'e' && first != 'u' && first != 'd')
        return 0;
    const Keyword* best = nullptr;
    for (const Keyword& keyword : kKeywords) {
        if (keyword.text[0] == first && (best == nullptr || keyword.length > best->length) &&
            MatchesAt(keyword.text, keyword.length)) {
            best = &keyword;
        }
    }
    if (best == nullptr)
        return 0;
    Consume(best->length);
    // Leaving the body here means that after "endcmap" only another "begincmap" or the end of the
    // input can be reported.
    if (best->token == kCMapEndCMap)
        state_ = State::Outside;
    return best->token;
}

// Expects a digit at the current position, which ScanBody has checked. The digits, the point and
// the fraction share one length, so together they are a single match.
int32_t FontCMapLexer::ScanNumber(FontCMapTokenValue& value) {
    // Digits, or digits "." digits cut toward zero; a sign before them is skipped as a byte.
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    size_t length = 0;
    int32_t number = 0;
    while (IsDigit(Peek(0))) {
        Extend(length);
        const int digit = Peek(0) - '0';
        // Tests before multiplying, so the sum cannot overflow. With 214748364 so far, a digit 7
        // gives (2147483647 - 7) / 10 = 214748364 and is accepted, while 8 gives 214748363 and the
        // number stays at the maximum.
        number = number > (kMax - digit) / 10 ? kMax : number * 10 + digit;
        Consume(1);
    }
    // The point belongs to the number only if a digit follows. In "12." it is left for the body to
    // skip, and in ".5" it is skipped first, which leaves the integer 5.
    if (Peek(0) == '.' && IsDigit(Peek(1))) {
        Extend(length);
        Consume(1);
        while (IsDigit(Peek(0))) {
            Extend(length);
            Consume(1);
        }
    }
    value.integer = number;
    return kCMapInteger;
}

// The backslash is already consumed. If the input ends here nothing is added, and the string state
// then reports the end.
void FontCMapLexer::ScanEscape() {
    const int c = Peek(0);
    if (c < 0)
        return;
    switch (c) {
        case 'n':
            pending_.push_back('\n');
            break;
        case 'r':
            pending_.push_back('\r');
            break;
        case 't':
            pending_.push_back('\t');
            break;
        case 'b':
            pending_.push_back('\b');
            break;
        case 'f':
            pending_.push_back('\f');
            break;
        case '\n':
            break;
        // An escaped CR LF pair is one line end: the LF test consumes the CR, and the Consume
        // after the switch takes the LF.
        case '\r':
            if (Peek(1) == '\n')
                Consume(1);
            break;
        default:
            if (c >= '0' && c <= '7') {
                // Three digits are taken only when the first is 0 to 3, which keeps the code
                // within a byte: \377 is 255. \477 is read as \47, an apostrophe, followed by a
                // plain 7.
                const int maxDigits = c <= '3' ? 3 : 2;
                int code = 0;
                for (int count = 0; count < maxDigits && Peek(0) >= '0' && Peek(0) <= '7';
                     ++count) {
                    code = code * 8 + (Peek(0) - '0');
                    Consume(1);
                }
                pending_.push_back(static_cast<char>(code));
                // The loop has consumed all its digits, so the Consume after the switch would
                // swallow the byte behind the escape.
                return;
            }
            // "(", ")", "\" and every other byte stand for themselves.
            pending_.push_back(static_cast<char>(c));
            break;
    }
    Consume(1);
}

// Returns a token of the body itself, or -1 after setting state_ for a construct that Scan must
// finish. Bytes that begin nothing are consumed one at a time, so a keyword may start at any of
// them.
int32_t FontCMapLexer::ScanBody(FontCMapTokenValue& value) {
    for (;;) {
        const int c = Peek(0);
        if (c < 0)
            return kCMapEnd;
        if (IsWhiteSpace(c)) {
            size_t length = 0;
            while (IsWhiteSpace(Peek(0))) {
                Extend(length);
                Consume(1);
            }
            continue;
        }
        switch (c) {
            case '%':
                Consume(1);
                state_ = State::Comment;
                return -1;
            case '(':
                Consume(1);
                pending_.clear();
                stringDepth_ = 1;
                state_ = State::String;
                return -1;
            case '/':
                Consume(1);
                pending_.clear();
                state_ = State::Name;
                return -1;
            case '<':
                // Two bytes decide between a dictionary and a hex string, so "<<" must be tested
                // before the hex state is entered.
                if (Peek(1) == '<') {
                    Consume(2);
                    return kCMapDictionaryBegin;
                }
                Consume(1);
                pending_.clear();
                state_ = State::Hex;
                return -1;
            case '>':
                if (Peek(1) == '>') {
                    Consume(2);
                    return kCMapDictionaryEnd;
                }
                break;
            case '[':
                Consume(1);
                return kCMapArrayBegin;
            case ']':
                Consume(1);
                return kCMapArrayEnd;
            default:
                if (IsDigit(c))
                    return ScanNumber(value);
                if (const int32_t token = ScanKeyword(); token != 0)
                    return token;
                break;
        }
        Consume(1);
    }
}

// Loops until a state yields a token. At the end of the input the state is kept, so further calls
// return kCMapEnd again.
int32_t FontCMapLexer::Scan(FontCMapTokenValue& value) {
    for (;;) {
        switch (state_) {
            case State::Outside: {
                const int c = Peek(0);
                if (c < 0)
                    return kCMapEnd;
                if (c == 'b' && MatchesAt("begincmap", 9)) {
                    Consume(9);
                    state_ = State::Body;
                    return kCMapBeginCMap;
                }
                Consume(1);
                break;
            }
            case State::Body: {
                // -1: the body entered another state; scan on there.
                const int32_t token = ScanBody(value);
                if (token >= 0)
                    return token;
                break;
            }
            case State::Comment: {
                const int c = Peek(0);
                if (c < 0)
                    return kCMapEnd;
                // Only one byte of the line end is taken. The LF of a CR LF pair is then skipped
                // as white space in the body.
                if (c == '\r' || c == '\n') {
                    Consume(1);
                    state_ = State::Body;
                    break;
                }
                size_t length = 0;
                for (int b = Peek(0); b >= 0 && b != '\r' && b != '\n'; b = Peek(0)) {
                    Extend(length);
                    Consume(1);
                }
                break;
            }
            case State::Name: {
                const int c = Peek(0);
                if (c < 0)
                    return kCMapEnd;  // an open name is dropped
                if (IsNameCharacter(c)) {
                    size_t length = 0;
                    for (int b = c; IsNameCharacter(b); b = Peek(0)) {
                        Extend(length);
                        pending_.push_back(static_cast<char>(b));
                        Consume(1);
                    }
                    break;
                }
                // "#42" adds the byte 0x42. With a bad digit, "#" and the byte after it are
                // dropped and the name goes on, so "A#4zB" becomes "AzB". Before a line feed or
                // the end of the input, the "#" ends the name instead.
                if (c == '#') {
                    const int high = HexValue(Peek(1));
                    const int low = high >= 0 ? HexValue(Peek(2)) : -1;
                    if (low >= 0) {
                        pending_.push_back(static_cast<char>(high * 16 + low));
                        Consume(3);
                        break;
                    }
                    const int next = Peek(1);
                    if (next >= 0 && next != '\n') {
                        Consume(2);
                        break;
                    }
                }
                // Any other byte ends the name and is scanned again in the body.
                value.text = std::move(pending_);
                // A moved-from string has no guaranteed content, so it is cleared before the next
                // token uses it.
                pending_.clear();
                state_ = State::Body;
                return kCMapName;
            }
            case State::String: {
                const int c = Peek(0);
                if (c < 0)
                    return kCMapEnd;  // an open string is dropped
                switch (c) {
                    case '(':
                        ++stringDepth_;
                        pending_.push_back('(');
                        Consume(1);
                        break;
                    case ')':
                        Consume(1);
                        // stringDepth_ counts open parentheses, including the outer one, which is
                        // not part of the text. In "(a(b)c)" the first ")" lowers it from 2 to 1
                        // and is kept, and the second ends the string.
                        if (stringDepth_ == 1) {
                            value.text = std::move(pending_);
                            pending_.clear();
                            state_ = State::Body;
                            return kCMapString;
                        }
                        --stringDepth_;
                        pending_.push_back(')');
                        break;
                    case '\\':
                        Consume(1);
                        ScanEscape();
                        break;
                    case '\n':
                        Consume(1);
                        // Unescaped LF, CR and CR LF all become a single CR in the text.
                        pending_.push_back('\r');
                        break;
                    case '\r':
                        Consume(Peek(1) == '\n' ? 2 : 1);
                        pending_.push_back('\r');
                        break;
                    // Takes plain bytes as one run, which is what the buffer limit applies to. A
                    // parenthesis, an escape or a line end starts a new count, so the whole string
                    // may be longer than the buffer.
                    default: {
                        size_t length = 0;
                        for (int b = c;
                             b >= 0 && b != '(' && b != ')' && b != '\\' && b != '\r' && b != '\n';
                             b = Peek(0)) {
                            Extend(length);
                            pending_.push_back(static_cast<char>(b));
                            Consume(1);
                        }
                        break;
                    }
                }
                break;
            }
            case State::Hex: {
                const int c = Peek(0);
                if (c < 0)
                    return kCMapEnd;  // an open hex string is dropped
                Consume(1);
                if (c == '>') {
                    // A missing last digit counts as 0: "<4 1 2>" gives the digits "4120". The
                    // digits are passed on as text and the parser converts them.
                    if (pending_.size() % 2 != 0)
                        pending_.push_back('0');
                    value.text = std::move(pending_);
                    pending_.clear();
                    state_ = State::Body;
                    return kCMapHexString;
                }
                if (HexValue(c) >= 0) {
                    pending_.push_back(static_cast<char>(c));
                } else if (!IsWhiteSpace(c)) {
                    const char dropped = static_cast<char>(c);
                    LexerOutput(&dropped, 1);
                }
                break;
            }
        }
    }
}

}  // namespace Core
