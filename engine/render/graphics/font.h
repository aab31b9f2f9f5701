#pragma once

namespace Graphics {

// A font handle for drawing and measuring text on a surface.
class Font {
public:
    Font() = default;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    virtual ~Font() = default;
};

}  // namespace Graphics
