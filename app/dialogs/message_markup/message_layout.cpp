/*
 * Turns a message's elements, icon size, button texts and caption width into pixel positions. The
 * text is laid out first, in the width the icon leaves; its size and the button row then give the
 * window size, and the icon, text and buttons are placed from those numbers.
 */
#include "app/dialogs/message_markup/message_layout.h"

#include <algorithm>
#include <cmath>

namespace Message {

MessageLayout LayoutMessage(TextList& elements, SIZE iconSize,
                            const std::vector<std::u16string>& buttonTexts, TextMeasurer& font,
                            std::optional<int32_t> captionWidth) {
    MessageLayout layout;
    const int32_t iconWidth = iconSize.cx;
    const int32_t iconHeight = iconSize.cy;
    const bool hasIcon = iconWidth > 0;
    const int32_t inset = hasIcon ? iconWidth + 12 : 0;
    layout.maxTextWidth = kMaxTextWidth - inset;

    // All elements share one pen and one size, in list order, so each starts where the one before
    // it stopped.
    SIZE textSize;
    POINT pen;
    for (const auto& element : elements) {
        element->Layout(font, textSize, pen, layout.maxTextWidth);
    }
    layout.textSize = textSize;

    std::vector<SIZE> buttonSizes;
    int32_t rowWidth = 0;
    int32_t rowHeight = 0;
    for (const auto& text : buttonTexts) {
        SIZE extent = font.Measure(text);
        SIZE size{std::max(extent.cx + 14, 80), extent.cy + 10};
        buttonSizes.push_back(size);
        rowWidth += size.cx;
        rowHeight = std::max(rowHeight, size.cy);
    }
    // Gaps lie only between buttons; without the check, size() - 1 on an empty list would wrap
    // around.
    if (!buttonSizes.empty()) {
        rowWidth += 12 * static_cast<int32_t>(buttonSizes.size() - 1);
    }

    const int32_t tallest = std::max(iconHeight, textSize.cy);
    int32_t width = std::max(rowWidth, textSize.cx + inset) + 30;
    // With an icon, the 72 is made of 12 above, 12 before the buttons and 48 below them.
    int32_t height = (iconHeight > 0 ? tallest + 72 : tallest + 60) + rowHeight;
    if (captionWidth) {
        width = std::max(width, static_cast<int32_t>(std::lround(1.1 * *captionWidth)));
    }
    layout.window = SIZE{width, height};

    layout.icon = hasIcon ? POINT{12, 12} : POINT{0, 0};
    // The shorter of icon and text is centred on the taller: beside a 32-pixel icon a 13-pixel
    // line starts at 12 + 19 / 2 = 21.
    if (iconHeight < textSize.cy) {
        layout.icon.y += (textSize.cy - iconHeight) / 2;
    }

    layout.text.left = hasIcon ? layout.icon.x + inset : 12;
    layout.text.top = textSize.cy < iconHeight ? 12 + (iconHeight - textSize.cy) / 2 : 12;
    layout.text.right = layout.text.left + textSize.cx;
    layout.text.bottom = layout.text.top + textSize.cy;

    int32_t rowTop;
    if (!hasIcon) {
        rowTop = layout.text.bottom + 6;
    } else {
        rowTop = height - (iconHeight > 0 ? 48 : 60) - rowHeight;
    }
    int32_t left = (width - rowWidth) / 2;
    for (const SIZE& size : buttonSizes) {
        layout.buttons.push_back(RECT{left, rowTop, left + size.cx, rowTop + size.cy});
        left += size.cx + 12;
    }
    return layout;
}

}  // namespace Message
