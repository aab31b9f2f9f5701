#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/dialogs/message_markup/message_text.h"
#include "app/dialogs/message_markup/text_measurer.h"
#include "engine/base/geometry/win_structs.h"

namespace Message {

// Where the message box puts its parts, in pixels: the window's outer size, and the icon, the
// text and the buttons in client coordinates.
struct MessageLayout {
    SIZE window;
    POINT icon;
    RECT text;
    SIZE textSize;
    int32_t maxTextWidth = 0;
    std::vector<RECT> buttons;
};

// The widest a message text runs without an icon.
inline constexpr int32_t kMaxTextWidth = 526;

// Lays the elements out and places everything around them. The icon size is 0 x 0 without an
// icon; the caption width is measured in the caption font, none when there is no caption.
MessageLayout LayoutMessage(TextList& elements, SIZE iconSize,
                            const std::vector<std::u16string>& buttonTexts, TextMeasurer& font,
                            std::optional<int32_t> captionWidth);

}  // namespace Message
