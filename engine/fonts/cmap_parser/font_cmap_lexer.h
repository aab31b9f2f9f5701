#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace Core {

class InputBuffer;

// Token codes of the CMap scanner; 0 is the end of the input.
enum FontCMapToken : int32_t {
    kCMapEnd = 0,
    kCMapInteger = 258,
    kCMapName = 259,
    kCMapString = 260,
    kCMapHexString = 261,
    kCMapArrayBegin = 262,
    kCMapArrayEnd = 263,
    kCMapDictionaryBegin = 264,
    kCMapDictionaryEnd = 265,
    kCMapBeginCMap = 266,
    kCMapEndCMap = 267,
    kCMapBeginCodespaceRange = 268,
    kCMapEndCodespaceRange = 269,
    kCMapBeginCidRange = 270,
    kCMapEndCidRange = 271,
    kCMapBeginCidChar = 272,
    kCMapEndCidChar = 273,
    kCMapBeginNotdefRange = 274,
    kCMapEndNotdefRange = 275,
    kCMapBeginNotdefChar = 276,
    kCMapEndNotdefChar = 277,
    kCMapBeginBfRange = 278,
    kCMapEndBfRange = 279,
    kCMapBeginBfChar = 280,
    kCMapEndBfChar = 281,
    kCMapUseCMap = 282,
    kCMapUseFont = 283,
    kCMapDef = 284,
    kCMapBegin = 285,
    kCMapEndKeyword = 286,
    kCMapDict = 287,
    kCMapDup = 288,
};

// The value of the last token: the number of an integer; the bytes of a name or a string; the
// hexadecimal digits of a hex string (an even count).
struct FontCMapTokenValue {
    int32_t integer = 0;
    std::string text;
};

// The CMap scanner. At each token it takes the longest match among the rules of its state, the
// first rule winning among matches of equal length. Keywords are found wherever their letters
// stand, even inside longer words ("currentdict" gives "dict"); bytes that start no token are
// skipped. Outside "begincmap" ... "endcmap" only "begincmap" is a token.
//
// A single match (a run of white space, digits, comment bytes, name characters or plain string
// bytes) must fit the 16,384-byte scan buffer, which is never enlarged.
class FontCMapLexer {
public:
    static constexpr size_t kBufferSize = 16384;
    static constexpr size_t kReadSize = 8192;

    explicit FontCMapLexer(InputBuffer& input);
    virtual ~FontCMapLexer();
    FontCMapLexer(const FontCMapLexer&) = delete;
    FontCMapLexer& operator=(const FontCMapLexer&) = delete;

    // The next token's code; its value is left in `value`. Errors throw CToken_Exception (27).
    int32_t Scan(FontCMapTokenValue& value);

protected:
    // Text that no rule takes; dropped.
    virtual void LexerOutput(const char* text, size_t length);
    // Up to `maximum` bytes from the input; 0 at its end.
    virtual ptrdiff_t LexerInput(char* buffer, size_t maximum);
    [[noreturn]] virtual void yy_fatal_error(const char* message);
    // 1: nothing follows the end of the input.
    virtual int yywrap();

private:
    enum class State { Outside, Body, Name, Comment, String, Hex };

    // The byte `offset` places after the current position, or -1 past the end of the input.
    int Peek(size_t offset) {
        if (start_ + offset < end_) [[likely]]
            return buffer_[start_ + offset];
        return PeekSlow(offset);
    }
    int PeekSlow(size_t offset);
    void Consume(size_t count) { start_ += count; }
    // Counts one more byte of the current match; a match longer than the buffer is fatal.
    void Extend(size_t& length);
    bool MatchesAt(const char* word, size_t length);
    // A token, or -1 when the body handed over to another state.
    int32_t ScanBody(FontCMapTokenValue& value);
    int32_t ScanKeyword();
    int32_t ScanNumber(FontCMapTokenValue& value);
    // The byte after a backslash inside a string.
    void ScanEscape();

    InputBuffer& input_;
    std::unique_ptr<uint8_t[]> buffer_;
    size_t start_ = 0;
    size_t end_ = 0;
    bool inputEnded_ = false;
    State state_ = State::Outside;
    int stringDepth_ = 0;
    std::string pending_;
};

}  // namespace Core
