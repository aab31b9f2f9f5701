#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/page/content/content_stream_recognizer_state.h"
#include "engine/page/content/content_stream_tokens.h"

namespace Core {

class ContentStreamInput;

// Turns the bytes of a content stream into tokens, one pass, deciding each token from its
// first characters. White space and comments are hidden: NextToken never hands them out.
// Keywords need no delimiter ("Qq" is Q and q). A byte that begins no token, or a token that
// cannot be completed, is reported; its characters so far are dropped, the byte at which it
// failed is skipped and lexing starts again after it.
class ContentStreamLexer {
public:
    // The input must outlive the lexer; with a null state the lexer makes its own.
    ContentStreamLexer(ContentStreamInput& input, ContentStreamRecognizerState* state);
    ContentStreamLexer(const ContentStreamLexer&) = delete;
    ContentStreamLexer& operator=(const ContentStreamLexer&) = delete;

    // The token source: the next visible token; CT_EOF at the end, as often as asked.
    void NextToken(ContentToken& token);

    ContentStreamInput& GetInput() noexcept { return input_; }
    ContentStreamRecognizerState& GetState() noexcept { return *state_; }
    const char* GetGrammarFileName() const noexcept;

private:
    void SetToken(ContentToken& token, int32_t type, size_t start, size_t length) {
        token.type = type;
        token.flags = 0;
        token.start = start;
        token.length = length;
        position_ = start + length;
    }
    // Both answer false, having reported and moved past the failure, when the token is bad.
    bool LexNumber(ContentToken& token, size_t position);
    bool LexLiteral(ContentToken& token, size_t position);
    bool LexHexString(ContentToken& token, size_t position);
    void LexInlineData(ContentToken& token, size_t position);
    // Where `rest` stops matching the bytes from `position` on; npos when it matches whole.
    size_t Mismatch(size_t position, const char* rest) const noexcept;
    // Reports a failure at `position` and skips the byte there.
    void LexicalError(size_t position);

    ContentStreamInput& input_;
    std::unique_ptr<ContentStreamRecognizerState> ownState_;
    ContentStreamRecognizerState* state_;
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};

// The lexer over an input with a state of its own; null when the input is null or memory runs
// out.
std::unique_ptr<ContentStreamLexer> ContentStreamLexerNew(ContentStreamInput* input);
// The same with a caller's state (null: a new one is made).
std::unique_ptr<ContentStreamLexer> ContentStreamLexerNewSSD(ContentStreamInput* input,
                                                             ContentStreamRecognizerState* state);

}  // namespace Core
