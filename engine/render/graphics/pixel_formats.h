#pragma once

#include <cstddef>
#include <cstdint>

// Row conversions between the image layouts and the premultiplied 32-bit pixels that the
// drawing library paints. All loops are plain and branch-light; they run once per image
// synchronisation, never per drawn pixel through a virtual call.
namespace Graphics::Pixels {

// Bytes per row, padded to a multiple of four bytes.
constexpr int64_t StrideFor(uint64_t width, uint32_t bitsPerPixel) {
    return static_cast<int64_t>(((width * bitsPerPixel + 31) / 32) * 4);
}

// c * a / 255, rounded to nearest, for bytes.
inline uint32_t MultiplyByte(uint32_t c, uint32_t a) {
    uint32_t t = c * a + 128;
    return (t + (t >> 8)) >> 8;
}

inline uint32_t Premultiply(uint32_t argb) {
    uint32_t a = argb >> 24;
    if (a == 255) {
        return argb;
    }
    if (a == 0) {
        return 0;
    }
    return (a << 24) | (MultiplyByte((argb >> 16) & 0xFF, a) << 16) |
           (MultiplyByte((argb >> 8) & 0xFF, a) << 8) | MultiplyByte(argb & 0xFF, a);
}

inline uint32_t Unpremultiply(uint32_t pixel) {
    uint32_t a = pixel >> 24;
    if (a == 255) {
        return pixel;
    }
    if (a == 0) {
        return 0;
    }
    auto channel = [a](uint32_t c) {
        uint32_t v = (c * 255 + a / 2) / a;
        return v > 255 ? 255u : v;
    };
    return (a << 24) | (channel((pixel >> 16) & 0xFF) << 16) | (channel((pixel >> 8) & 0xFF) << 8) |
           channel(pixel & 0xFF);
}

void PremultiplyRow(const uint32_t* source, uint32_t* target, size_t count);
void UnpremultiplyRow(const uint32_t* source, uint32_t* target, size_t count);
// Bytes blue, green, red to opaque 32-bit pixels and back.
void Bgr24ToXrgbRow(const uint8_t* source, uint32_t* target, size_t count);
void XrgbToBgr24Row(const uint32_t* source, uint8_t* target, size_t count);
// 32-bit pixels whose top byte is unused to opaque ones.
void OpaqueRow(const uint32_t* source, uint32_t* target, size_t count);
// Indexed rows through a table of already converted pixels (256 or 2 entries).
void Indexed8Row(const uint8_t* source, uint32_t* target, size_t count, const uint32_t* table);
void Indexed1Row(const uint8_t* source, uint32_t* target, size_t count, const uint32_t* table);

}  // namespace Graphics::Pixels
