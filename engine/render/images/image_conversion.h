#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Core {

class Image1;

// Conversion kernels from a sampled image to 8-bit pixel rows: `destination` is the first
// row, `stride` the bytes from one row to the next (at least the row's pixel bytes, else
// nothing is written).

// One grey byte per pixel: 8-bit samples without decode ranges are copied; otherwise each
// pixel's values go through the ranges and the colour space's value-to-byte encoding.
void ConvertToGray8(Image1& image, uint8_t* destination, size_t stride);

// Three bytes per pixel in red, green, blue order through the colour space's row conversion
// with the image's rendering intent; with `fourBytes` and `reversed` blue, green, red, 255,
// with `reversed` only blue, green, red, with `fourBytes` only 255, red, green, blue.
void ConvertToRGB(Image1& image, uint8_t* destination, size_t stride, bool fourBytes,
                  bool reversed);

// 1-bit rows copied byte for byte, every bit flipped when the image's first decode range
// starts at 1 (a decode array [1 0]).
void CopyBitRows(Image1& image, uint8_t* destination, size_t stride);

// Packs `count` RGB triplets into `destination` by the two flags as ConvertToRGB does.
void PackRGBPixels(uint8_t* destination, bool reversed, const uint8_t* rgb, size_t count,
                   bool fourBytes);

}  // namespace Core
