#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Core {

class InputBuffer;

// The kind of a token. TK_Any marks the end of the data (no token); TK_Comment is never
// scanned (comments are skipped).
enum TokenKind : int32_t {
    TK_Any = 0,
    TK_Bool = 1,
    TK_Int = 2,
    TK_Real = 3,
    TK_Literal_String = 4,
    TK_Hex_String = 5,
    TK_Name = 6,
    TK_Null = 7,
    TK_Array_Begin = 8,
    TK_Array_End = 9,
    TK_Dictionary_Begin = 10,
    TK_Dictionary_End = 11,
    TK_R = 12,
    TK_Keyword = 13,
    TK_Comment = 14,
    TK_EOF = 15,
};

struct KeywordEntry {
    std::string_view text;
    int32_t code;
};

// One token as the scanner reads it: the file reader's parser works through it so that reading
// an object costs no allocation per token. Strings and names hold
// their decoded bytes; a keyword holds its code.
struct CTokenData {
    TokenKind kind = TK_Any;
    bool boolean = false;
    int64_t integer = 0;
    float real = 0.0f;
    int32_t keyword = 0;
    std::string bytes;
};

// The tokenizer of PDF file syntax. Its operations read tokens from an input buffer; they keep
// no state of their own, and every position they save on the buffer's mark stack is restored
// or dropped before they return or throw. Failures throw CToken_Exception.
class CToken {
public:
    // Codes of the file keywords; the same values as the object model's keyword objects.
    enum KeywordCode : int32_t {
        KW_None = 0,
        KW_Endobj = 1,
        KW_Endstream = 2,
        KW_Obj = 3,
        KW_Startxref = 4,
        KW_Stream = 5,
        KW_Trailer = 6,
        KW_Xref = 7,
    };

    // Sorted by byte order of the text: the lookup is a binary search over it.
    static constexpr std::array<KeywordEntry, 7> KeywordTable = {{
        {"endobj", KW_Endobj},
        {"endstream", KW_Endstream},
        {"obj", KW_Obj},
        {"startxref", KW_Startxref},
        {"stream", KW_Stream},
        {"trailer", KW_Trailer},
        {"xref", KW_Xref},
    }};

    CToken() = delete;

    // The code of a keyword text (exact, case-sensitive match), KW_None when it is none.
    static int32_t FindKeyword(std::string_view text) noexcept;

    // Reads one token into `token` (its byte storage is reused): strings and names with their
    // escapes processed, hex strings decoded, keywords as their codes; comments are skipped.
    // False, with kind TK_Any, when the data ended while white space was skipped. An odd
    // number of hex digits fails with code 26, a keyword that is not in the table with 29.
    static bool Scan_Token(InputBuffer& buffer, CTokenData& token);

    // Reads a plain integer after optional white space, taking the byte that ends it as well.
    // False when the bytes are no integer or the number turns out to be a real.
    static bool Load_Token_Int(InputBuffer& buffer, int64_t& value);
    static bool Load_Token_Int32(InputBuffer& buffer, int32_t& value);
    // The n or f of a cross-reference entry at data[position...]: 1 for n, 0 for f.
    static bool Load_Token_nf(const uint8_t* data, size_t length, size_t& position, int32_t& value);
};

}  // namespace Core
