#pragma once

#include <cstdint>
#include <span>

#include "engine/render/images/image_codec_info.h"
#include "engine/syntax/codecs/malloc_buffer.h"

namespace Core {

// Decodes JPEG (DCTDecode) data with libjpeg: rows top to bottom, one byte per component
// per pixel (grey, RGB converted from YCbCr, or CMYK as the file stores it). The decode
// parameters of the stream are not read: the file's own markers decide the colour
// transform. Damaged data that still yields every row (a truncated scan, for instance) is a
// success; data the library cannot decode at all, or an image larger than `limits`, fails
// with an empty result.
bool DecodeDCT(std::span<const uint8_t> data, MallocBuffer& output, ImageCodecInfo* info = nullptr,
               const ImageDecodeLimits& limits = {});

// Reads the frame header of JPEG data without decoding it: its width, height and component
// count (family RGB for three components stored as YCbCr or RGB, grey for one, CMYK for four,
// None for another transform). False for data whose header the library does not read.
bool ReadDCTHeader(std::span<const uint8_t> data, ImageCodecInfo& info);

// Whether JPEG data of four components stores them inverted, as it does under an Adobe marker
// (the CMYK that Photoshop and most writers make): a PDF shows such samples through the decode
// ranges [1 0 1 0 1 0 1 0].
bool IsDCTInvertedCmyk(std::span<const uint8_t> data);

// JPEG quality of a quality index: 0 to 4 give 10, 20, 30, 60 and 90; -1 (any other index)
// leaves the library's default.
int32_t JpegQualityForIndex(int32_t qualityIndex);

// Encodes 8-bit pixels (`components` 1 for grey or 3 for RGB, rows without padding) as a
// baseline JPEG with the quality of `qualityIndex`.
bool EncodeJPEGPixels(std::span<const uint8_t> pixels, int32_t width, int32_t height,
                      int32_t components, int32_t qualityIndex, MallocBuffer& output);

}  // namespace Core
