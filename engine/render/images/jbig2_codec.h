#pragma once

#include <cstdint>
#include <span>

#include "engine/render/images/image_codec_info.h"
#include "engine/syntax/codecs/malloc_buffer.h"

namespace Core {

// Decodes the first page of JBIG2 data as PDF embeds it: the global segments (when the
// stream has /JBIG2Globals) followed by the page's own segments, without a file header. The
// result is the page bitmap, one bit per pixel, bit 7 leftmost, rows padded to whole bytes,
// 0 for black and 1 for white. True only when a page of non-zero size was produced; a
// library error on any piece of the data ends decoding. The page must fit `limits`; the
// decoder's working memory may pass it by 64 MiB, and none of its blocks may be larger.
bool DecodeJBIG2(std::span<const uint8_t> data, MallocBuffer& output,
                 ImageCodecInfo* info = nullptr, const ImageDecodeLimits& limits = {});
// The same behind the engine's C-style codec interface (a new block from the C allocator).
bool DecodeJBIG2(uint8_t** output, const uint8_t* data, int32_t size, int32_t* outputSize);
// Whether the region segments of JBIG2 data as PDF embeds it ask for work in some proportion to
// their bytes; DecodeJBIG2 refuses the data before decoding when they do not.
bool PlausibleJBIG2Work(std::span<const uint8_t> data);

}  // namespace Core
