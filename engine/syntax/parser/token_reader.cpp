/*
 * Serves tokens from a small ring of looked-at tokens before scanning the buffer for more. Peek
 * fills the ring, while Next and Skip empty it from first_, so tokens come out in buffer order.
 */
#include "engine/syntax/parser/token_reader.h"

#include <utility>

#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/input_buffer.h"

namespace Core {

bool TokenReader::Next(CTokenData& token) {
    if (pending_ > 0) {
        // Swapping leaves the caller's old token in the freed slot, which the next scan into it
        // overwrites.
        std::swap(token, queue_[first_]);
        first_ = (first_ + 1) % kLookAhead;
        --pending_;
        // A looked-at end of data is queued as TK_Any, so it is reported here just as a direct
        // scan would.
        return token.kind != TK_Any;
    }
    return CToken::Scan_Token(buffer_, token);
}

const CTokenData* TokenReader::Peek(size_t ahead) {
    if (ahead >= kLookAhead) {
        return nullptr;
    }
    while (pending_ <= ahead) {
        // A token after a failed look, or after the end of the data, is never looked at.
        if (pending_ > 0 && queue_[(first_ + pending_ - 1) % kLookAhead].kind == TK_Any) {
            return nullptr;
        }
        CTokenData& slot = queue_[(first_ + pending_) % kLookAhead];
        if (buffer_.GetSize() == 0) {
            return nullptr;  // an empty buffer holds no token; leave its position alone
        }
        buffer_.Mark();
        try {
            CToken::Scan_Token(buffer_, slot);
        } catch (const CCore_Exception&) {
            // pending_ has not grown, so the slot stays unused and the same bytes are scanned
            // again next time.
            buffer_.Restore();
            return nullptr;
        }
        buffer_.DropMark();
        ++pending_;
    }
    const CTokenData& token = queue_[(first_ + ahead) % kLookAhead];
    return token.kind != TK_Any ? &token : nullptr;
}

bool TokenReader::PeekIs(TokenKind kind, int32_t keyword, size_t ahead) {
    const CTokenData* token = Peek(ahead);
    // KW_None accepts every keyword.
    return token != nullptr && token->kind == kind &&
           (kind != TK_Keyword || keyword == CToken::KW_None || token->keyword == keyword);
}

void TokenReader::Skip() {
    if (pending_ > 0) {
        first_ = (first_ + 1) % kLookAhead;
        --pending_;
        return;
    }
    CTokenData ignored;
    CToken::Scan_Token(buffer_, ignored);
}

bool TokenReader::HasData() const noexcept {
    if (pending_ > 0) {
        return true;
    }
    return buffer_.GetSize() > 0;
}

}  // namespace Core
