#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/page/content/content_stream_tokens.h"

namespace Core {

class ContentStreamLexer;

// The size hint callers give the token stream: the number of tokens it is made for at first.
inline constexpr uint32_t kContentStreamSizeHint = 1025;

// The buffered token stream between lexer and parser. Tokens are lexed once, a batch at a time
// when the parser looks past those buffered, and kept while it may look back; the parser
// releases those it has finished with, so a page's tokens are not all held at once.
class ContentStreamTokenStream {
public:
    // The size hint is the number of tokens the buffer is made for at first.
    ContentStreamTokenStream(uint32_t sizeHint, ContentStreamLexer& source);
    ContentStreamTokenStream(const ContentStreamTokenStream&) = delete;
    ContentStreamTokenStream& operator=(const ContentStreamTokenStream&) = delete;

    // The token at an absolute index, which must not be below the last Release; past the end
    // the EOF token. The reference holds until the stream next lexes.
    const ContentToken& Get(size_t index) {
        const size_t offset = index - base_;
        if (offset < size_) [[likely]] {
            return buffer_[offset];
        }
        return Fill(offset);
    }
    // LT(1) is the next token, LT(2) the one after.
    const ContentToken& LT(size_t k) { return Get(index_ + k - 1); }
    int32_t LA(size_t k) { return LT(k).type; }

    size_t Index() const noexcept { return index_; }
    // Moves past the next token; the EOF token is never passed.
    void Consume() {
        if (LA(1) != CT_EOF) {
            ++index_;
        }
    }
    void Seek(size_t index) noexcept { index_ = index; }
    // The tokens before `index` will not be asked for again.
    void Release(size_t index) noexcept {
        if (index > base_ && index - base_ < size_) {
            released_ = index - base_;
        }
    }

    ContentStreamLexer& GetTokenSource() noexcept { return source_; }

private:
    const ContentToken& Fill(size_t offset);

    ContentStreamLexer& source_;
    std::unique_ptr<ContentToken[]> buffer_;
    size_t capacity_ = 0;
    size_t size_ = 0;      // tokens buffered
    size_t released_ = 0;  // buffered tokens that may be dropped
    size_t base_ = 0;      // absolute index of buffer_[0]
    size_t index_ = 0;
    bool ended_ = false;  // the last buffered token is the EOF token
};

}  // namespace Core
