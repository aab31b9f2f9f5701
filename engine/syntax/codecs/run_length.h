#pragma once

#include <cstdint>
#include <span>

#include "engine/syntax/codecs/malloc_buffer.h"

namespace Core {

// RunLengthDecode: a length byte L below 128 copies the next L + 1 bytes, L above 128
// repeats the next byte 257 - L times, 128 ends the data. The result is a new block from the
// C allocator that the caller frees; on failure it is null with size 0. Decoding fails when
// the data decodes to nothing (an immediate end marker, or empty input).
bool DecodeRunLength(const uint8_t* input, int32_t size, uint8_t** output, int32_t* outputSize);
bool DecodeRunLength(std::span<const uint8_t> input, MallocBuffer& output);

// RunLength encoding: runs of 2 to 128 equal bytes and literal sequences of up to 128 bytes,
// ended by 128. Empty or null input fails.
bool EncodeRunLength(const uint8_t* input, int32_t size, uint8_t** output, int32_t* outputSize);
bool EncodeRunLength(std::span<const uint8_t> input, MallocBuffer& output);

}  // namespace Core
