#pragma once

#include <cstdint>

#include "engine/page/resources/font_families.h"

namespace Core {

// One family of the repository's font list with its four faces by style (0 regular, 1 bold,
// 2 italic, 3 bold italic), each possibly missing.
class FontFamily {
public:
    explicit FontFamily(FontStyles styles) : styles_(std::move(styles)) {}

    // Whether the style's face exists; std::logic_error "Wrong FontFamily style" outside 0..3.
    bool HasStyle(int32_t style) const;
    // The lowest style whose face exists; std::logic_error "Bad FontFamily" without any face.
    int32_t GetFirstStyle() const;
    const FontStyles& GetStyles() const noexcept { return styles_; }

private:
    FontStyles styles_;
};

}  // namespace Core
