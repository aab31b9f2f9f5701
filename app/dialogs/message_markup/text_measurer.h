#pragma once

#include <string_view>

#include "engine/base/geometry/win_structs.h"

namespace Message {

// Measures texts in the font that the message box lays out and draws with.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // The width and height of the text on one line, in pixels.
    virtual SIZE Measure(std::u16string_view text) = 0;
};

// Draws texts where the layout placed them, in text coordinates.
class TextPainter {
public:
    virtual ~TextPainter() = default;
    virtual void DrawText(std::u16string_view text, int32_t x, int32_t y) = 0;
    // Switches the underlined form of the current font on or off.
    virtual void SetUnderlined(bool underlined) = 0;
};

}  // namespace Message
