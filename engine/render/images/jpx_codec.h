#pragma once

#include <cstdint>
#include <span>

#include "engine/render/images/image_codec_info.h"
#include "engine/syntax/codecs/malloc_buffer.h"

namespace Core {

// Whether the bytes start like a JP2 file or a raw JPEG 2000 codestream.
bool IsJPEG2000Data(std::span<const uint8_t> data);

// Decodes JPEG 2000 data (a JP2 file or a raw codestream, told apart by their first bytes)
// with OpenJPEG: rows top to bottom, one byte per component per pixel. Components of other
// precisions than 8 bits, and signed ones, are scaled to 0-255; a subsampled component is
// stretched over the whole image. Opacity (alpha) channels are left out: the samples hold the
// colour components only. `info` receives the colour family: 4 components are CMYK
// whatever the file says, otherwise the JP2 colour box decides (a raw codestream:
// grey for 1 component, RGB for 3); YCbCr and other models give none.
bool DecodeJPX(std::span<const uint8_t> data, MallocBuffer& output, ImageCodecInfo* info = nullptr,
               const ImageDecodeLimits& limits = {});

// The encoding options of a JPEG 2000 encode, from the engine's rate index and tile size.
struct Jpeg2000Options {
    // Target size as a fraction of the uncompressed size; 0 for no target.
    double rate = 0.0;
    // Tile width and height; 0 for one tile.
    int32_t tileSize = 0;
};
// Rate index 0 to 4 give the rates 0.024, 0.04, 0.06, 0.09 and 0.107, any other index none;
// a tile size from 128 to 2048 tiles the image, any other size not.
Jpeg2000Options Jpeg2000OptionsFor(int32_t rateIndex, int32_t tileSize);

// Encodes 8-bit pixels (1 grey or 3 RGB components, rows without padding) as a JP2 file with
// the irreversible (real) wavelet. The result must fit into `capacity` bytes, else the
// encoding fails.
bool EncodeJPEG2000Pixels(std::span<const uint8_t> pixels, int32_t width, int32_t height,
                          int32_t components, const Jpeg2000Options& options, size_t capacity,
                          MallocBuffer& output);

}  // namespace Core
