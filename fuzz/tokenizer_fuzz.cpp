// Reads tokens from arbitrary bytes the way the file reader does: scanned tokens, the reader's
// look-ahead of two tokens, integers and cross-reference entry types. The first byte picks the
// mode.
#include <cstddef>
#include <cstdint>

#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/input_buffer.h"
#include "engine/syntax/parser/token_reader.h"
#include "engine/syntax/parser/tokens.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const uint8_t mode = data[0];
    ++data;
    --size;

    // The n/f reader works on the bytes themselves.
    for (size_t position = 0; position < size;) {
        int32_t value = 0;
        size_t before = position;
        (void)Core::CToken::Load_Token_nf(data, size, position, value);
        if (position <= before) {
            __builtin_trap();  // must always advance
        }
    }

    Core::MemoryInputBuffer buffer(data, size);
    // Every call takes at least one byte or fails; a bound keeps a buffer that is made
    // readable again by a restore from running forever.
    const size_t limit = 4 * size + 16;
    for (size_t step = 0; step < limit; ++step) {
        const auto kind = static_cast<Core::TokenKind>((mode + step) % 16);
        try {
            switch ((mode >> 4) % 3) {
                case 0: {
                    Core::CTokenData token;
                    if (!Core::CToken::Scan_Token(buffer, token)) {
                        return 0;
                    }
                    break;
                }
                case 1: {
                    // A reader looks ahead, then takes what it looked at; its buffer position
                    // is meaningful again once nothing it looked at is pending.
                    Core::TokenReader reader(buffer);
                    (void)reader.PeekIs(kind, static_cast<int32_t>(step % 8), step % 2);
                    Core::CTokenData token;
                    if (!reader.Next(token) && !reader.HasPending()) {
                        return 0;
                    }
                    while (reader.HasPending()) {
                        reader.Skip();
                    }
                    break;
                }
                default: {
                    int64_t value = 0;
                    (void)Core::CToken::Load_Token_Int(buffer, value);
                    break;
                }
            }
        } catch (const Core::CToken_Exception&) {
            if (buffer.GetSize() == 0) {
                return 0;  // the data has ended
            }
            buffer.Skip(1);
        }
    }
    return 0;
}
