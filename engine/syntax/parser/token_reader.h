#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/syntax/parser/tokens.h"

namespace Core {

class InputBuffer;

// The tokens of one input buffer with a look-ahead of up to two tokens, for the object parser:
// "1 0 R" and "1 0 obj" are told from plain integers by looking two tokens ahead.
//
// Looked-at tokens are kept, so a token is scanned once however often it is looked at. The
// buffer's position is after the last token scanned; callers that read raw bytes (stream data,
// classic cross-reference entries) must have consumed every looked-at token first.
class TokenReader {
public:
    explicit TokenReader(InputBuffer& buffer) noexcept : buffer_(buffer) {}
    TokenReader(const TokenReader&) = delete;
    TokenReader& operator=(const TokenReader&) = delete;

    // The next token, consumed. False when the data ended (kind TK_Any). Tokenizer failures
    // throw, as the tokenizer's Load_Token does.
    bool Next(CTokenData& token);
    // The token `ahead` places on (0 = the next one) without consuming it; null when there is
    // none or it cannot be read: a failed look leaves the buffer where it was, so that reading
    // the token then raises the tokenizer's failure.
    const CTokenData* Peek(size_t ahead = 0);
    // Whether the next token is of the kind (and, for keywords, has the code).
    bool PeekIs(TokenKind kind, int32_t keyword = CToken::KW_None, size_t ahead = 0);
    // Drops the next token (already looked at).
    void Skip();

    // The buffer; its position is meaningful only when no looked-at token is pending.
    InputBuffer& Buffer() noexcept { return buffer_; }
    bool HasPending() const noexcept { return pending_ > 0; }
    // Whether the buffer still holds data (or a looked-at token is pending).
    bool HasData() const noexcept;
    // Forgets the looked-at tokens (after the caller moved the buffer).
    void DropPending() noexcept { pending_ = 0; }

    // Nesting of arrays and dictionaries being read, for the parser's depth limit.
    int depth = 0;
    // Whether a dictionary followed by "stream" makes a stream: only in the file itself, where
    // the data that follows has a file offset (never inside an object stream).
    bool allowStreams = true;

private:
    static constexpr size_t kLookAhead = 2;

    InputBuffer& buffer_;
    std::array<CTokenData, kLookAhead> queue_;
    size_t first_ = 0;    // index of the oldest pending token in queue_
    size_t pending_ = 0;  // tokens looked at and not consumed
};

}  // namespace Core
