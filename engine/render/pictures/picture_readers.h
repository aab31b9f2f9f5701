#pragma once

// The decoders of the picture formats behind DecodePicture. Each answers false for data it
// cannot decode and leaves `picture` unspecified then.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/render/pictures/picture.h"

namespace Core::PictureReaders {

bool ReadPng(std::span<const uint8_t> data, const PictureLimits& limits, Picture& picture);
bool ReadJpeg(std::span<const uint8_t> data, const PictureLimits& limits, Picture& picture);
bool ReadTiff(std::span<const uint8_t> data, const PictureLimits& limits, Picture& picture);
bool ReadGif(std::span<const uint8_t> data, const PictureLimits& limits, Picture& picture);
bool ReadBmp(std::span<const uint8_t> data, const PictureLimits& limits, Picture& picture);

// The samples of a PNG as the file stores them, where 8-bit RGB would hold less: grey of any
// depth (one component; a grey with transparency at 8 or 16 bits), colour of 16 bits (three
// components). Rows are packed, 16-bit samples in the machine's order (as Image1 holds them);
// the alpha, when the file has one, has the colour's depth.
struct PngSamples {
    int32_t width = 0;
    int32_t height = 0;
    int32_t components = 0;
    int32_t bits = 0;
    float dpiX = 96.0f;
    float dpiY = 96.0f;
    std::vector<uint8_t> colour;
    std::vector<uint8_t> alpha;
};

// False for palette and 8-bit colour pictures (8-bit RGB holds them whole) and for data that
// does not decode.
bool ReadPngSamples(std::span<const uint8_t> data, const PictureLimits& limits, PngSamples& out);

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
