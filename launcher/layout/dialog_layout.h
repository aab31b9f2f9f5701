#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "app/dialogs/message_markup/message_text.h"
#include "app/dialogs/message_markup/text_measurer.h"
#include "engine/base/geometry/win_structs.h"

namespace Message {

// Where the launcher's message box puts its parts: the window's outer size, and the icon, the
// text and the buttons in client coordinates.
struct DialogLayout {
    SIZE window;
    POINT icon;
    RECT text;
    int32_t maxTextWidth = 0;
    std::vector<RECT> buttons;
};

// The widest the text runs, icon area included.
inline constexpr int32_t kDialogTextWidth = 526;
// The margin around text and icon and between buttons.
inline constexpr int32_t kDialogMargin = 12;
// The width a button gets when the row has room for it.
inline constexpr int32_t kMinButtonWidth = 85;

// A button of the caption: its measured size with 7 and 5 pixels of room on each side.
SIZE ButtonSize(TextMeasurer& font, std::u16string_view caption);

// Lays the elements out and places icon, text and buttons. `frame` is the window's size less
// its client size, `client` the client rectangle before the window is sized; the icon size is
// 0 x 0 without an icon.
DialogLayout LayoutDialog(TextList& elements, SIZE iconSize, const std::vector<SIZE>& buttonSizes,
                          SIZE frame, RECT client, TextMeasurer& font);

// The button row centred in the client width with its top at `top`: each button widened to the
// minimum width when the widened row still fits, else at its own width.
std::vector<RECT> PlaceButtons(const std::vector<SIZE>& buttonSizes, int32_t clientLeft,
                               int32_t clientWidth, int32_t top);

}  // namespace Message
