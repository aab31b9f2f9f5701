#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "engine/render/images/image_codec_info.h"
#include "engine/syntax/codecs/malloc_buffer.h"

namespace Core {

class ColorSpace;

// Decodes a whole compressed image of DCTDecode or JPXDecode data, its format told by its first
// bytes (JPEG, a JP2 file or a JPEG 2000 codestream), whichever filter named it: rows top to
// bottom, one byte per component per pixel. False for data of no known format or that does not
// decode; the output is then empty.
bool DecodeImage(std::span<const uint8_t> data, MallocBuffer& output,
                 ImageCodecInfo* info = nullptr, const ImageDecodeLimits& limits = {});
// The same behind the engine's C-style codec interface (a new block from the C allocator);
// `colorSpace`, when given, receives the colour space of the image's colour family and is left
// alone when there is none.
bool DecodeImage(const uint8_t* data, int32_t size, uint8_t** output, int32_t* outputSize,
                 std::shared_ptr<ColorSpace>* colorSpace);

}  // namespace Core
