#pragma once

#include <cstdint>

#include "engine/fonts/font_family_handle.h"

namespace Core {

// The character formatting of a run of text, or what the runs of a selection have in common.
// Every attribute has a marker for "mixed or not set": an empty family name, style -1, a size
// not above 0, a colour with alpha 0.
struct FontAttributes {
    struct Color {
        uint8_t r = 0;
        uint8_t g = 0;
        uint8_t b = 0;
        // 0 marks a mixed colour.
        uint8_t a = 0;
    };

    FontFamilyHandle family;
    int32_t style = kStyleMixed;
    // Points; -1 is the mixed marker.
    float size = -1.0f;
    Color color;

    FontFamilyHandle GetFamily() const { return family; }

    // 0x00RRGGBB, whatever the alpha.
    uint32_t GetRgb() const;
    // From 0x..RRGGBB, opaque; the top byte is ignored.
    void SetRgb(uint32_t rgb);
    // r | g << 8 | b << 16 | a << 24: the colour's bytes read as one little-endian value.
    uint32_t GetColor() const;
    void SetColor(uint32_t packed);
    Color GetRgba() const { return color; }
    void SetRgba(const Color& rgba) { color = rgba; }

    // Narrows each attribute to its mixed marker where the other set differs; an attribute
    // that is already mixed stays so.
    void Merge(const FontAttributes& other);

    bool IsFullyMixed() const;
};

}  // namespace Core
