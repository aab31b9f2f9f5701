#pragma once

#include <cstdint>
#include <memory>

#include "engine/syntax/codecs/malloc_buffer.h"

namespace Core {

class Image1;

// Encoders of whole sampled images for the DCTDecode and JPXDecode filters. Only images of one
// (grey) or three (RGB) components are encoded: a grey image as its grey bytes, any other
// three-component one converted to RGB through its colour space. Failures answer false with an
// empty result.

// JPEG with the quality of `qualityIndex` (0 to 4: 10, 20, 30, 60, 90; other indexes the
// library's default).
bool EncodeJPEG(const std::shared_ptr<Image1>& image, MallocBuffer& output, int32_t qualityIndex);
// JPEG 2000 (a JP2 file, irreversible wavelet) with the rate of `rateIndex` and tiles of
// `tileSize` (both as Jpeg2000OptionsFor reads them). The result must fit into the size of the
// image's samples plus 448 bytes.
bool EncodeJPEG2000(const std::shared_ptr<Image1>& image, MallocBuffer& output, int32_t rateIndex,
                    int32_t tileSize);

}  // namespace Core
