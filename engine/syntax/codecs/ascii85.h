#pragma once

#include <cstdint>
#include <span>

#include "engine/syntax/codecs/malloc_buffer.h"

namespace Core {

// ASCII85Decode. White space (NUL, TAB, LF, FF, CR, space) is skipped, "z" between groups
// stands for four zero bytes, and "~>" ends the data; a final partial group of two to four
// digits gives one to three bytes. Input that ends without "~>" succeeds (a partial group is
// then dropped). Failure: a "z" inside a group, any other byte that does not begin "~>", or
// anything but white space after "~>"; the bytes decoded before the error are still handed
// out. The result is a new block from the C allocator that the caller frees (null and 0 when
// empty).
bool DecodeASCII85(const uint8_t* input, int32_t size, uint8_t** output, int32_t* outputSize);
bool DecodeASCII85(std::span<const uint8_t> input, MallocBuffer& output);

// ASCII85 encoding in lines of 100 characters, ended by "~>". Empty or null input fails.
bool EncodeASCII85(const uint8_t* input, int32_t size, uint8_t** output, int32_t* outputSize);
bool EncodeASCII85(std::span<const uint8_t> input, MallocBuffer& output);

}  // namespace Core
