#include "engine/fonts/font_attributes.h"

namespace Core {

uint32_t FontAttributes::GetRgb() const {
    return (static_cast<uint32_t>(color.r) << 16) | (static_cast<uint32_t>(color.g) << 8) | color.b;
}

void FontAttributes::SetRgb(uint32_t rgb) {
    color.b = static_cast<uint8_t>(rgb & 0xFF);
    color.g = static_cast<uint8_t>((rgb >> 8) & 0xFF);
    color.r = static_cast<uint8_t>((rgb >> 16) & 0xFF);
    color.a = 0xFF;
}

uint32_t FontAttributes::GetColor() const {
    return color.r | (static_cast<uint32_t>(color.g) << 8) |
           (static_cast<uint32_t>(color.b) << 16) | (static_cast<uint32_t>(color.a) << 24);
}

void FontAttributes::SetColor(uint32_t packed) {
    color.r = static_cast<uint8_t>(packed & 0xFF);
    color.g = static_cast<uint8_t>((packed >> 8) & 0xFF);
    color.b = static_cast<uint8_t>((packed >> 16) & 0xFF);
    color.a = static_cast<uint8_t>((packed >> 24) & 0xFF);
}

void FontAttributes::Merge(const FontAttributes& other) {
    // The family kind stays as it was: no reader looks at it once the name is empty.
    if (!family.name.empty() && !(family == other.family))
        family.name.clear();
    if (style != kStyleMixed && style != other.style)
        style = kStyleMixed;
    // A NaN in the other set compares unequal and so makes the size mixed.
    if (size > 0.0f && !(size == other.size))
        size = -1.0f;
    if (color.a != 0 && (color.r != other.color.r || color.g != other.color.g ||
                         color.b != other.color.b || color.a != other.color.a)) {
        color.a = 0;
    }
}

bool FontAttributes::IsFullyMixed() const {
    return family.name.empty() && style == kStyleMixed && !(size > 0.0f) && color.a == 0;
}

}  // namespace Core
