// Reads tokens from arbitrary bytes the way the file reader does: plain loads, typed loads,
// look-ahead, integers and cross-reference entry types. The first byte picks the mode.
#include <cstddef>
#include <cstdint>

#include "base/core_exception.h"
#include "base/input_buffer.h"
#include "parser/tokens.h"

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
        const auto expected = static_cast<Core::TokenKind>((mode + step) % 16);
        try {
            switch ((mode >> 4) % 4) {
                case 0: {
                    auto token = Core::CToken::Load_Token(buffer);
                    if (!token) {
                        return 0;
                    }
                    break;
                }
                case 1:
                    (void)Core::CToken::Peek_Token(buffer, expected,
                                                   static_cast<int32_t>(step % 8));
                    (void)Core::CToken::Load_Token(buffer, step % 3 == 0 ? expected : Core::TK_Any);
                    break;
                case 2:
                    (void)Core::CToken::Skip_Token(buffer, expected);
                    (void)Core::CToken::Next_Is_Keyword(buffer, static_cast<int32_t>(step % 8));
                    break;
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
