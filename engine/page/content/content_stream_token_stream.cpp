/*
 * Refills the token buffer when the parser looks past what is held. Released tokens are dropped
 * first, then the buffer grows if it must, then a batch is lexed. All of this moves or replaces
 * tokens, so references handed out earlier no longer hold.
 */
#include "engine/page/content/content_stream_token_stream.h"

#include <algorithm>

#include "engine/page/content/content_stream_lexer.h"

namespace Core {

namespace {

// Tokens are lexed this many at a time when the parser needs one more.
constexpr size_t kFillBatch = 128;

}  // namespace

ContentStreamTokenStream::ContentStreamTokenStream(uint32_t sizeHint, ContentStreamLexer& source)
    : source_(source),
      buffer_(std::make_unique<ContentToken[]>(std::max<size_t>(sizeHint, kFillBatch))),
      capacity_(std::max<size_t>(sizeHint, kFillBatch)) {}

const ContentToken& ContentStreamTokenStream::Fill(size_t offset) {
    while (!ended_ && size_ <= offset) {
        if (released_ > 0) {
            // Drop what the parser has finished with; usually only a few tokens stay.
            std::copy(buffer_.get() + released_, buffer_.get() + size_, buffer_.get());
            size_ -= released_;
            base_ += released_;
            // The offset counts from buffer_[0], so it shifts with the base: with 128 tokens held
            // and 120 released, offset 128 becomes 8.
            offset -= released_;
            released_ = 0;
        }
        const size_t target = std::max(offset + 1, size_ + kFillBatch);
        if (target > capacity_) {
            const size_t capacity = std::max(target, capacity_ * 2);
            auto grown = std::make_unique<ContentToken[]>(capacity);
            std::copy(buffer_.get(), buffer_.get() + size_, grown.get());
            buffer_ = std::move(grown);
            capacity_ = capacity;
        }
        while (size_ < target) {
            ContentToken& token = buffer_[size_++];
            source_.NextToken(token);
            // Lexing stops for good at EOF, which stays the last token.
            if (token.type == CT_EOF) {
                ended_ = true;
                break;
            }
        }
    }
    if (offset < size_) {
        return buffer_[offset];
    }
    // Any index past the end answers with EOF.
    return buffer_[size_ - 1];
}

}  // namespace Core
