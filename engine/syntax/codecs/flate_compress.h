#pragma once

#include <cstdint>
#include <span>

#include "engine/syntax/codecs/malloc_buffer.h"

namespace Core {

class InputBuffer;
class OutputBuffer;

// Compresses `size` bytes at level 6 into a new block from the C allocator (size +
// size / 1000 + 13 bytes are reserved). Size 0 or less, or a zlib failure: false, with both
// outputs 0. From 8 MiB on, pieces of the data are compressed on several threads into one
// zlib stream.
bool FlateCompress(const uint8_t* data, int32_t size, uint8_t** result, int32_t* resultSize);
bool FlateCompress(std::span<const uint8_t> data, MallocBuffer& result);

// Compresses everything `input` still holds into `output` at level 6; an empty input gives
// a valid empty zlib stream. False when deflate cannot be
// initialised or the output cannot take the bytes (a file write failed).
bool FlateCompressBuffer(InputBuffer& input, OutputBuffer& output);

}  // namespace Core
