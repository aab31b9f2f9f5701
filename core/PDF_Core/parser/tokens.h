#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Core {

class InputBuffer;
class CToken_Hex_String;

// Kind code carried by every token. TK_Any is only used as an expected kind ("accept any"),
// TK_Comment only as an expected kind that lets comments through.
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

// One token as the scanner reads it, without a token object: the file reader's parser works
// through it so that reading an object costs no allocation per token. Strings and names hold
// their decoded bytes; a keyword holds its code.
struct CTokenData {
    TokenKind kind = TK_Any;
    bool boolean = false;
    int64_t integer = 0;
    float real = 0.0f;
    int32_t keyword = 0;
    std::string bytes;
};

// One lexical token of PDF file syntax. The static operations read tokens from an input
// buffer; they keep no state of their own, and every position they save on the buffer's mark
// stack is restored or dropped before they return or throw. Failures throw CToken_Exception.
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

    explicit CToken(TokenKind kind) noexcept : kind_(kind) {}
    CToken(const CToken&) = delete;
    CToken& operator=(const CToken&) = delete;
    virtual ~CToken() = default;

    TokenKind GetKind() const noexcept { return kind_; }

    // The code of a keyword text (exact, case-sensitive match), KW_None when it is none.
    static int32_t FindKeyword(std::string_view text) noexcept;

    // Reads one token. expected == TK_Any accepts every kind; any other kind makes a token of
    // another kind fail. With create set the new token is returned and *found is left alone;
    // with it clear nothing is built, the kind is stored in *found (when given) and null is
    // returned. The token's bytes are consumed either way. Null with nothing stored: the data
    // ended while white space was skipped.
    static std::unique_ptr<CToken> Try_Load_Token(InputBuffer& buffer, TokenKind expected,
                                                  bool create, TokenKind* found);
    static std::unique_ptr<CToken> Load_Token(InputBuffer& buffer, TokenKind expected = TK_Any);
    // Consumes one token without building it; true when it has the expected kind.
    static bool Skip_Token(InputBuffer& buffer, TokenKind expected);
    // Looks at the next token without consuming it: true when there is one of the kind (and,
    // for TK_Keyword with a code other than KW_None, with that code). Failures count as no
    // token.
    static bool Peek_Token(InputBuffer& buffer, TokenKind kind, int32_t keyword = KW_None);
    // Consumes one token; true when it is the keyword with the given code. Failures give false.
    static bool Next_Is_Keyword(InputBuffer& buffer, int32_t keyword);

    // Reads a plain integer after optional white space, taking the byte that ends it as well.
    // False when the bytes are no integer or the number turns out to be a real.
    static bool Load_Token_Int(InputBuffer& buffer, int64_t& value);
    static bool Load_Token_Int32(InputBuffer& buffer, int32_t& value);
    // The n or f of a cross-reference entry at data[position...]: 1 for n, 0 for f.
    static bool Load_Token_nf(const uint8_t* data, size_t length, size_t& position, int32_t& value);
    // Reads one token into `token` (its byte storage is reused). False, with kind TK_Any, when
    // the data ended while white space was skipped. Fails as Load_Token does.
    static bool Scan_Token(InputBuffer& buffer, CTokenData& token);
    // Decodes collected hex digits (pairs, first digit the high half) into a hex string token.
    static std::unique_ptr<CToken_Hex_String> Load_Hex_String(std::string_view digits);

private:
    TokenKind kind_;
};

class CToken_Bool final : public CToken {
public:
    explicit CToken_Bool(bool value) noexcept : CToken(TK_Bool), value_(value) {}
    bool GetValue() const noexcept { return value_; }

private:
    bool value_;
};

class CToken_Int final : public CToken {
public:
    explicit CToken_Int(int64_t value) noexcept : CToken(TK_Int), value_(value) {}
    int64_t GetValue() const noexcept { return value_; }

private:
    int64_t value_;
};

class CToken_Real final : public CToken {
public:
    explicit CToken_Real(float value) noexcept : CToken(TK_Real), value_(value) {}
    float GetValue() const noexcept { return value_; }

private:
    float value_;
};

// The bytes of a literal string after escape processing.
class CToken_Literal_String final : public CToken {
public:
    explicit CToken_Literal_String(std::string value) noexcept
        : CToken(TK_Literal_String), value_(std::move(value)) {}
    const std::string& GetValue() const noexcept { return value_; }
    std::string TakeValue() noexcept { return std::move(value_); }

private:
    std::string value_;
};

// The decoded bytes of a hex string.
class CToken_Hex_String final : public CToken {
public:
    explicit CToken_Hex_String(std::string data) noexcept
        : CToken(TK_Hex_String), data_(std::move(data)) {}
    const std::string& GetData() const noexcept { return data_; }
    size_t GetLength() const noexcept { return data_.size(); }
    std::string TakeData() noexcept { return std::move(data_); }

private:
    std::string data_;
};

// A name's bytes after #-escape processing, without the slash.
class CToken_Name final : public CToken {
public:
    explicit CToken_Name(std::string value) noexcept : CToken(TK_Name), value_(std::move(value)) {}
    const std::string& GetValue() const noexcept { return value_; }
    std::string TakeValue() noexcept { return std::move(value_); }

private:
    std::string value_;
};

class CToken_Null final : public CToken {
public:
    CToken_Null() noexcept : CToken(TK_Null) {}
};

class CToken_Array_Begin final : public CToken {
public:
    CToken_Array_Begin() noexcept : CToken(TK_Array_Begin) {}
};

class CToken_Array_End final : public CToken {
public:
    CToken_Array_End() noexcept : CToken(TK_Array_End) {}
};

class CToken_Dictionary_Begin final : public CToken {
public:
    CToken_Dictionary_Begin() noexcept : CToken(TK_Dictionary_Begin) {}
};

class CToken_Dictionary_End final : public CToken {
public:
    CToken_Dictionary_End() noexcept : CToken(TK_Dictionary_End) {}
};

// The R that ends a reference; the reader pairs it with the two integers before it.
class CToken_R final : public CToken {
public:
    CToken_R() noexcept : CToken(TK_R) {}
};

class CToken_Keyword final : public CToken {
public:
    // Looks the text up in the keyword table; throws code 29 when it is not there.
    explicit CToken_Keyword(std::string_view text);
    int32_t GetCode() const noexcept { return code_; }

private:
    int32_t code_;
};

// The end-of-file marker %%EOF.
class CToken_EOF final : public CToken {
public:
    CToken_EOF() noexcept : CToken(TK_EOF) {}
};

}  // namespace Core
