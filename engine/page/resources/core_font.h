#pragma once

#include <memory>
#include <string>

namespace Core {

class FontResource;
class OutputBuffer;
class PageResources;

// The font selected by Tf (or by a graphics-state dictionary's Font entry): the resource name
// it was selected by, the size and the shared font.
class CCore_Font {
public:
    CCore_Font() = default;
    CCore_Font(std::shared_ptr<FontResource> font, std::string name)
        : name(std::move(name)), font(std::move(font)) {}

    // True when the sizes differ (exactly), the names differ or the fonts are not the same
    // object.
    bool operator!=(const CCore_Font& other) const {
        return size != other.size || name != other.name || font != other.font;
    }
    bool operator==(const CCore_Font& other) const { return !(*this != other); }

    // A name and a font.
    bool IsValid() const noexcept { return !name.empty() && font != nullptr; }
    float GetSize() const noexcept { return size; }
    // The font's ascent and descent times the size; 0 without a font.
    float GetAscent() const;
    float GetDescent() const;

    // "/Name size Tf\n", the font entered into the resources first (which may rename it).
    void Write(OutputBuffer& out, PageResources& resources);

    std::string name;
    float size = 0.0f;
    std::shared_ptr<FontResource> font;
};

}  // namespace Core
