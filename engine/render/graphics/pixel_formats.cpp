/*
 * Converts rows of pixels between packed, indexed and 32-bit layouts; counts are in pixels, so
 * padding at the end of a row is left alone.
 */
#include "engine/render/graphics/pixel_formats.h"

namespace Graphics::Pixels {

// Alpha 0 gives pixel 0, so a fully transparent pixel loses its colour for good; 0x80FF0000
// becomes 0x80800000.
void PremultiplyRow(const uint32_t* source, uint32_t* target, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        target[i] = Premultiply(source[i]);
    }
}

void UnpremultiplyRow(const uint32_t* source, uint32_t* target, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        target[i] = Unpremultiply(source[i]);
    }
}

void Bgr24ToXrgbRow(const uint8_t* source, uint32_t* target, size_t count) {
    for (size_t i = 0; i < count; ++i, source += 3) {
        target[i] =
            0xFF000000u | (uint32_t{source[2]} << 16) | (uint32_t{source[1]} << 8) | source[0];
    }
}

void XrgbToBgr24Row(const uint32_t* source, uint8_t* target, size_t count) {
    for (size_t i = 0; i < count; ++i, target += 3) {
        uint32_t p = source[i];
        target[0] = static_cast<uint8_t>(p);
        target[1] = static_cast<uint8_t>(p >> 8);
        target[2] = static_cast<uint8_t>(p >> 16);
    }
}

void OpaqueRow(const uint32_t* source, uint32_t* target, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        target[i] = source[i] | 0xFF000000u;
    }
}

void Indexed8Row(const uint8_t* source, uint32_t* target, size_t count, const uint32_t* table) {
    for (size_t i = 0; i < count; ++i) {
        target[i] = table[source[i]];
    }
}

void Indexed1Row(const uint8_t* source, uint32_t* target, size_t count, const uint32_t* table) {
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        uint32_t bits = *source++;
        for (int b = 0; b < 8; ++b) {
            // The highest bit of a byte is the leftmost pixel.
            target[i + b] = table[(bits >> (7 - b)) & 1];
        }
    }
    // Without this test a width that is a multiple of eight would read one byte past the row. For
    // 10 pixels the loop above takes one byte and this part the two highest bits of the next.
    if (i < count) {
        uint32_t bits = *source;
        for (int b = 0; i < count; ++i, ++b) {
            target[i] = table[(bits >> (7 - b)) & 1];
        }
    }
}

}  // namespace Graphics::Pixels
