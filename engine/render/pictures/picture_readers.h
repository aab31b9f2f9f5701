#pragma once

// The decoders of the picture formats behind DecodePicture. Each answers false for data it
// cannot decode and leaves `picture` unspecified then.

#include <cstdint>
#include <span>

#include "engine/render/pictures/picture.h"

namespace Core::PictureReaders {

bool ReadPng(std::span<const uint8_t> data, const PictureLimits& limits, Picture& picture);
bool ReadJpeg(std::span<const uint8_t> data, const PictureLimits& limits, Picture& picture);
bool ReadTiff(std::span<const uint8_t> data, const PictureLimits& limits, Picture& picture);
bool ReadGif(std::span<const uint8_t> data, const PictureLimits& limits, Picture& picture);
bool ReadBmp(std::span<const uint8_t> data, const PictureLimits& limits, Picture& picture);

// Whether a picture of that size may be decoded, and its pixel count.
inline bool PictureSizeAllowed(int64_t width, int64_t height, const PictureLimits& limits) {
    return width > 0 && height > 0 && width <= INT32_MAX && height <= INT32_MAX &&
           width <= limits.maxPixels / height;
}

// Allocates the pixels of a picture of that size (after PictureSizeAllowed); false when
// memory runs out.
bool AllocatePixels(Picture& picture, int32_t width, int32_t height, uint32_t fill = 0);

inline uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// Dots per inch of a density in dots per metre; 96 for none. A whole resolution per inch
// whose density per metre lies within one dot of the one given is that resolution.
float DpiFromDotsPerMetre(double dotsPerMetre);

}  // namespace Core::PictureReaders
