#include "engine/syntax/parser/tokens.h"

#include <limits>

#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/hex.h"
#include "engine/base/runtime/input_buffer.h"

namespace Core {

namespace {

constexpr const char* kScanToken = "Core::CToken::Scan_Token";
constexpr const char* kLoadTokenInt = "Core::CToken::Load_Token_Int";
constexpr const char* kLoadTokenNf = "Core::CToken::Load_Token_nf";

// Kept out of line so that the scanning loops stay small.
[[noreturn]] [[gnu::cold]] [[gnu::noinline]] void Fail(const char* function, int line, int32_t code,
                                                       const char* message) {
    throw CToken_Exception(code, FormatExceptionMessage(__FILE__, function, line, message));
}

#define TOKEN_FAIL(function, code, message) Fail((function), __LINE__, (code), (message))

// Character classes, one table lookup per byte.
enum : uint8_t {
    kWhite = 1,            // NUL, HT, LF, FF, CR, space
    kNameEnd = 2,          // white space and % ( ) / < > [ ] { }
    kDigit = 4,            // 0-9
    kKeywordStart = 8,     // ' " and the ASCII letters
    kKeywordPart = 16,     // keyword start, * 0 1
    kHexDigit = 32,        // 0-9 A-F a-f
    kLetter = 64,          // A-Z a-z
    kStringSpecial = 128,  // ( ) backslash: the bytes a literal string cannot copy straight
};

constexpr std::array<uint8_t, 256> kClasses = [] {
    std::array<uint8_t, 256> t{};
    for (unsigned char c : {0x00, 0x09, 0x0A, 0x0C, 0x0D, 0x20}) {
        t[c] |= kWhite | kNameEnd;
    }
    for (unsigned char c : std::string_view("%()/<>[]{}")) {
        t[c] |= kNameEnd;
    }
    for (int c = '0'; c <= '9'; ++c) {
        t[c] |= kDigit | kHexDigit;
    }
    for (int c = 'A'; c <= 'Z'; ++c) {
        t[c] |= kLetter | kKeywordStart | kKeywordPart;
        t[c + 32] |= kLetter | kKeywordStart | kKeywordPart;
    }
    for (int c = 'A'; c <= 'F'; ++c) {
        t[c] |= kHexDigit;
        t[c + 32] |= kHexDigit;
    }
    for (unsigned char c : {'\'', '"'}) {
        t[c] |= kKeywordStart | kKeywordPart;
    }
    for (unsigned char c : {'*', '0', '1'}) {
        t[c] |= kKeywordPart;
    }
    for (unsigned char c : {'(', ')', '\\'}) {
        t[c] |= kStringSpecial;
    }
    return t;
}();

inline bool Is(uint8_t c, uint8_t classes) {
    return (kClasses[c] & classes) != 0;
}

// What a scan found, before any token object exists: string or name bytes, hex digits or a
// keyword text in `bytes` until Interpret has run.
using Scanned = CTokenData;

// Gathers the bytes of one token in a local block and hands them to the string in pieces.
class Collector {
public:
    explicit Collector(std::string& out) noexcept : out_(out) { out_.clear(); }
    void Push(char c) {
        if (count_ == sizeof block_) [[unlikely]] {
            Flush();
        }
        block_[count_++] = c;
    }
    void Push(uint8_t c) { Push(static_cast<char>(c)); }
    void Finish() { Flush(); }

private:
    void Flush() {
        out_.append(block_, count_);
        count_ = 0;
    }
    std::string& out_;
    size_t count_ = 0;
    char block_[256];
};

// A base-10 integer built digit by digit while it is read; beyond the 64-bit range it saturates
// at the largest or smallest value.
class DecimalInteger {
public:
    void AddDigit(uint8_t digit) {
        if (magnitude_ > (kLimit - digit) / 10) [[unlikely]] {
            magnitude_ = kLimit;
            return;
        }
        magnitude_ = magnitude_ * 10 + digit;
    }
    int64_t Value(bool negative) const {
        if (negative) {
            return magnitude_ >= kLimit ? std::numeric_limits<int64_t>::min()
                                        : -static_cast<int64_t>(magnitude_);
        }
        return magnitude_ >= kLimit ? std::numeric_limits<int64_t>::max()
                                    : static_cast<int64_t>(magnitude_);
    }

private:
    static constexpr uint64_t kLimit =
        static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + 1;
    uint64_t magnitude_ = 0;
};

// Digits weighted by powers of ten on both sides of the point, summed in extended precision,
// so that a given text always gives the same float whatever the C library's locale or rounding.
float ConvertReal(const char* text, size_t length) {
    size_t i = 0;
    bool negative = false;
    if (i < length && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    size_t point = i;
    while (point < length && text[point] != '.') {
        ++point;
    }
    long double sum = 0.0L;
    long double weight = 1.0L;
    for (size_t k = point; k > i; --k) {
        sum += static_cast<long double>(text[k - 1] - '0') * weight;
        weight *= 10.0L;
    }
    weight = 0.1L;
    for (size_t k = point + 1; k < length; ++k) {
        sum += static_cast<long double>(text[k] - '0') * weight;
        weight *= 0.1L;
    }
    return static_cast<float>(negative ? -sum : sum);
}

// Byte access for the scanners. PeekByte answers 255 both for a real 0xFF byte and past the
// end; only in the second case is the buffer empty afterwards.
class Source {
public:
    explicit Source(InputBuffer& buffer) noexcept : buffer_(buffer) {}

    bool Empty() const noexcept { return buffer_.GetSize() == 0; }
    uint8_t Peek() { return buffer_.PeekByte(); }
    bool AtEnd(uint8_t peeked) const noexcept { return peeked == 0xFF && Empty(); }
    void Advance() { buffer_.Skip(1); }
    uint8_t Take() { return buffer_.ReadByte(); }
    void Mark() { buffer_.Mark(); }
    void Restore() { buffer_.Restore(); }
    void DropMark() { buffer_.DropMark(); }

    // The next byte, taken; fails with "Buffer is empty" when the data has ended.
    uint8_t TakeOrFail(const char* function) {
        uint8_t c = Peek();
        if (AtEnd(c)) {
            TOKEN_FAIL(function, 26, "Buffer is empty");
        }
        Advance();
        return c;
    }

private:
    InputBuffer& buffer_;
};

// Number after its first byte: collects digits and at most one point.
TokenKind ScanNumber(Source& in, char first, Scanned& out) {
    // The text is kept for reals; integers are built as the digits come.
    char text[32];
    size_t length = 0;
    bool point = false;
    DecimalInteger integer;
    if (first != '+') {
        text[length++] = first;
        point = first == '.';
        if (Is(first, kDigit)) {
            integer.AddDigit(first - '0');
        }
    }
    for (;;) {
        uint8_t c = in.Peek();
        if (Is(c, kDigit)) {
            integer.AddDigit(c - '0');
        } else if (c == '.') {
            if (point) {
                TOKEN_FAIL(kScanToken, 30, "Invalid token");
            }
            point = true;
        } else {
            break;
        }
        if (length == 31) {
            TOKEN_FAIL(kScanToken, 28, "Token too long");
        }
        text[length++] = static_cast<char>(c);
        in.Advance();
    }
    if (point) {
        out.real = ConvertReal(text, length);
        return TK_Real;
    }
    out.integer = integer.Value(first == '-');
    return TK_Int;
}

// Literal string after its opening parenthesis.
void ScanLiteralString(Source& in, std::string& bytes) {
    Collector out(bytes);
    int64_t depth = 1;
    for (;;) {
        uint8_t c = in.TakeOrFail(kScanToken);
        if (!Is(c, kStringSpecial)) {
            out.Push(static_cast<char>(c));
            continue;
        }
        if (c == '(') {
            ++depth;
            out.Push('(');
            continue;
        }
        if (c == ')') {
            if (--depth == 0) {
                out.Finish();
                return;
            }
            out.Push(')');
            continue;
        }
        c = in.TakeOrFail(kScanToken);
        switch (c) {
            case 'n':
                out.Push('\n');
                break;
            case 'r':
                out.Push('\r');
                break;
            case 't':
                out.Push('\t');
                break;
            case 'b':
                out.Push('\b');
                break;
            case 'f':
                out.Push('\f');
                break;
            case '\n':
                break;  // an escaped line end continues the string on the next line
            case '\r':
                if (in.Peek() == '\n') {
                    in.Advance();
                }
                break;
            case '0':
            case '1':
            case '2':
            case '3':
            case '4':
            case '5':
            case '6':
            case '7': {
                unsigned value = c - '0';
                for (int more = 0; more < 2; ++more) {
                    uint8_t d = in.Peek();
                    if (d < '0' || d > '7') {
                        break;
                    }
                    value = value * 8 + (d - '0');
                    in.Advance();
                }
                out.Push(static_cast<char>(value & 0xFF));
                break;
            }
            default:
                out.Push(static_cast<char>(c));  // \( \) \\ and unknown escapes
                break;
        }
    }
}

// Hex string after its '<': collects the digits, skipping white space, up to '>'.
void ScanHexString(Source& in, std::string& bytes) {
    Collector digits(bytes);
    for (;;) {
        uint8_t c = in.TakeOrFail(kScanToken);
        if (Is(c, kHexDigit)) {
            digits.Push(static_cast<char>(c));
        } else if (c == '>') {
            digits.Finish();
            return;
        } else if (!Is(c, kWhite)) {
            TOKEN_FAIL(kScanToken, 30, "Invalid hex string data");
        }
    }
}

// Name after its slash, up to the first name-end byte (not taken).
void ScanName(Source& in, std::string& bytes) {
    Collector out(bytes);
    for (;;) {
        uint8_t c = in.Peek();
        if (in.AtEnd(c)) {
            TOKEN_FAIL(kScanToken, 26, "Buffer is empty");
        }
        if (Is(c, kNameEnd)) {
            out.Finish();
            return;
        }
        in.Advance();
        if (c == '#') {
            // #hh is one byte. A '#' without two hex digits after it stays as it is, and the
            // bytes after it are read as ordinary name bytes.
            uint8_t high = in.Peek();
            if (Is(high, kHexDigit)) {
                in.Advance();
                uint8_t low = in.Peek();
                if (Is(low, kHexDigit)) {
                    in.Advance();
                    out.Push(static_cast<char>(HexDigitValue(static_cast<char>(high)) << 4 |
                                               HexDigitValue(static_cast<char>(low))));
                    continue;
                }
                out.Push('#');
                out.Push(static_cast<char>(high));
                continue;
            }
        }
        out.Push(static_cast<char>(c));
    }
}

TokenKind ScanKeyword(Source& in, std::string& bytes) {
    Collector out(bytes);
    for (;;) {
        uint8_t c = in.Peek();
        if (!Is(c, kKeywordPart)) {
            break;  // the end of the data ends a keyword too
        }
        out.Push(static_cast<char>(c));
        in.Advance();
    }
    out.Finish();
    return TK_Keyword;
}

// Takes the bytes of word after the current byte when they follow; otherwise returns to the
// current byte.
bool TakeWord(Source& in, std::string_view rest) {
    in.Mark();
    in.Advance();
    for (char expected : rest) {
        if (in.Peek() != static_cast<uint8_t>(expected)) {
            in.Restore();
            return false;
        }
        in.Advance();
    }
    in.DropMark();
    return true;
}

// Reads one token's bytes; TK_Any: the data ended while white space was skipped. Hex digits and
// keyword texts are not yet interpreted.
TokenKind Scan(InputBuffer& buffer, Scanned& out) {
    Source in(buffer);
    for (;;) {
        if (in.Empty()) {
            TOKEN_FAIL(kScanToken, 26, "Buffer is empty");
        }
        uint8_t c = in.Peek();
        while (Is(c, kWhite)) {
            in.Advance();
            c = in.Peek();
        }
        if (in.AtEnd(c)) {
            return TK_Any;
        }
        switch (c) {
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
            case '+':
            case '-':
            case '.':
                in.Advance();
                return ScanNumber(in, static_cast<char>(c), out);
            case '%': {
                in.Advance();
                in.Mark();
                bool eof = true;
                for (char e : std::string_view("%EOF")) {
                    if (in.Take() != static_cast<uint8_t>(e)) {
                        eof = false;
                        break;
                    }
                }
                if (eof) {
                    in.DropMark();
                    return TK_EOF;
                }
                in.Restore();
                for (;;) {
                    uint8_t b = in.Peek();
                    if (b == '\r' || b == '\n') {
                        break;
                    }
                    if (in.AtEnd(b)) {
                        TOKEN_FAIL(kScanToken, 26, "Buffer is empty");
                    }
                    in.Advance();
                }
                continue;  // a comment is no token: read the next one
            }
            case '(':
                in.Advance();
                ScanLiteralString(in, out.bytes);
                return TK_Literal_String;
            case '/':
                in.Advance();
                ScanName(in, out.bytes);
                return TK_Name;
            case '<':
                in.Advance();
                if (in.Peek() == '<') {
                    in.Advance();
                    return TK_Dictionary_Begin;
                }
                ScanHexString(in, out.bytes);
                return TK_Hex_String;
            case '>':
                in.Advance();
                if (in.Peek() != '>') {
                    TOKEN_FAIL(kScanToken, 30, "Unexpected token >");
                }
                in.Advance();
                return TK_Dictionary_End;
            case '[':
                in.Advance();
                return TK_Array_Begin;
            case ']':
                in.Advance();
                return TK_Array_End;
            case 'R':
                in.Mark();
                in.Advance();
                if (Is(in.Peek(), kLetter)) {
                    in.Restore();
                    return ScanKeyword(in, out.bytes);
                }
                in.DropMark();
                return TK_R;
            case 't':
                if (TakeWord(in, "rue")) {
                    out.boolean = true;
                    return TK_Bool;
                }
                return ScanKeyword(in, out.bytes);
            case 'f':
                if (TakeWord(in, "alse")) {
                    out.boolean = false;
                    return TK_Bool;
                }
                return ScanKeyword(in, out.bytes);
            case 'n':
                if (TakeWord(in, "ull")) {
                    return TK_Null;
                }
                return ScanKeyword(in, out.bytes);
            default:
                if (Is(c, kKeywordStart)) {
                    return ScanKeyword(in, out.bytes);
                }
                TOKEN_FAIL(kScanToken, 27, "Unknown state");
        }
    }
}

// The interpretation that building a token does, without building it: hex digits must pair
// up and a keyword text must be in the table.
void Interpret(TokenKind kind, Scanned& scanned) {
    if (kind == TK_Hex_String) {
        if (scanned.bytes.size() % 2 != 0) {
            TOKEN_FAIL(kScanToken, 26, "Load_Hex_String");
        }
    } else if (kind == TK_Keyword) {
        scanned.keyword = CToken::FindKeyword(scanned.bytes);
        if (scanned.keyword == CToken::KW_None) {
            TOKEN_FAIL(kScanToken, 29, "Unknown Keyword");
        }
    }
}

}  // namespace

int32_t CToken::FindKeyword(std::string_view text) noexcept {
    int lower = 0;
    int upper = static_cast<int>(KeywordTable.size()) - 1;
    while (lower <= upper) {
        int middle = (lower + upper) / 2;
        int order = text.compare(KeywordTable[middle].text);
        if (order == 0) {
            return KeywordTable[middle].code;
        }
        if (order < 0) {
            upper = middle - 1;
        } else {
            lower = middle + 1;
        }
    }
    return KW_None;
}

bool CToken::Scan_Token(InputBuffer& buffer, CTokenData& token) {
    token.keyword = KW_None;
    token.kind = Scan(buffer, token);
    if (token.kind == TK_Any) {
        return false;
    }
    Interpret(token.kind, token);
    if (token.kind == TK_Hex_String && !token.bytes.empty()) {
        std::string decoded;
        HexDecode(token.bytes, decoded);
        token.bytes.swap(decoded);
    }
    return true;
}

bool CToken::Load_Token_Int(InputBuffer& buffer, int64_t& value) {
    Source in(buffer);
    if (in.Empty()) {
        TOKEN_FAIL(kLoadTokenInt, 26, "Buffer is empty");
    }
    uint8_t c = in.Peek();
    while (Is(c, kWhite)) {
        in.Advance();
        c = in.Peek();
    }
    if (in.AtEnd(c)) {
        TOKEN_FAIL(kLoadTokenInt, 26, "Buffer is empty");
    }
    in.Advance();
    size_t length = 0;  // characters collected, the sign included
    DecimalInteger integer;
    if (c == '-' || Is(c, kDigit)) {
        length = 1;
        if (c != '-') {
            integer.AddDigit(c - '0');
        }
    } else if (c != '+') {
        return false;
    }
    const bool negative = c == '-';
    for (;;) {
        c = in.Take();  // the byte that ends the number is taken too
        if (!Is(c, kDigit)) {
            break;
        }
        if (length == 15) {
            TOKEN_FAIL(kLoadTokenInt, 28, "Token too long");
        }
        ++length;
        integer.AddDigit(c - '0');
    }
    if (c == '.') {
        return false;
    }
    value = integer.Value(negative);
    return true;
}

bool CToken::Load_Token_Int32(InputBuffer& buffer, int32_t& value) {
    int64_t wide = 0;
    if (!Load_Token_Int(buffer, wide)) {
        return false;
    }
    value = static_cast<int32_t>(static_cast<uint64_t>(wide) & 0xFFFFFFFFu);
    return true;
}

bool CToken::Load_Token_nf(const uint8_t* data, size_t length, size_t& position, int32_t& value) {
    if (data == nullptr || position >= length) {
        TOKEN_FAIL(kLoadTokenNf, 26, "Load_Token_nf");
    }
    while (position + 1 < length && Is(data[position], kWhite)) {
        ++position;
    }
    uint8_t c = data[position++];
    if ((c != 'n' && c != 'f') || (position < length && Is(data[position], kLetter))) {
        return false;
    }
    value = c == 'n' ? 1 : 0;
    return true;
}

}  // namespace Core
