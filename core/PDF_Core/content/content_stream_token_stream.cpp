#include "content/content_stream_token_stream.h"

#include "content/content_stream_lexer.h"

namespace Core {

namespace {

// Released tokens are only dropped from the front of the buffer in batches of at least this
// many, so that a page with short operations does not move its buffer after each one.
constexpr size_t kReleaseBatch = 1024;

}  // namespace

ContentStreamTokenStream::ContentStreamTokenStream(uint32_t sizeHint, ContentStreamLexer& source)
    : source_(source) {
    tokens_.reserve(sizeHint);
}

const ContentToken& ContentStreamTokenStream::Fill(size_t offset) {
    while (!ended_ && tokens_.size() <= offset) {
        ContentToken& token = tokens_.emplace_back();
        source_.NextToken(token);
        ended_ = token.type == CT_EOF;
    }
    if (offset < tokens_.size()) {
        return tokens_[offset];
    }
    return tokens_.back();
}

void ContentStreamTokenStream::Release(size_t index) {
    if (index <= base_) {
        return;
    }
    const size_t count = index - base_;
    // The last token stays: past the end Get answers it (the EOF token).
    if (count >= kReleaseBatch && count < tokens_.size() && count * 2 >= tokens_.size()) {
        tokens_.erase(tokens_.begin(), tokens_.begin() + static_cast<ptrdiff_t>(count));
        base_ = index;
    }
}

}  // namespace Core
