#pragma once

#include <cstdint>
#include <span>

#include "codecs/malloc_buffer.h"
#include "images/image_codec_info.h"

namespace Core {

// Decodes a whole compressed image of DCTDecode or JPXDecode data, its format told by its first
// bytes (JPEG, a JP2 file or a JPEG 2000 codestream), whichever filter named it: rows top to
// bottom, one byte per component per pixel. False for data of no known format or that does not
// decode; the output is then empty.
bool DecodeImage(std::span<const uint8_t> data, MallocBuffer& output,
                 ImageCodecInfo* info = nullptr, const ImageDecodeLimits& limits = {});

}  // namespace Core
