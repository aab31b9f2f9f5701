#include "launcher/layout/dialog_layout.h"

#include <algorithm>

namespace Message {

SIZE ButtonSize(TextMeasurer& font, std::u16string_view caption) {
    SIZE extent = font.Measure(caption);
    return SIZE{extent.cx + 14, extent.cy + 10};
}

DialogLayout LayoutDialog(TextList& elements, SIZE iconSize, const std::vector<SIZE>& buttonSizes,
                          SIZE frame, RECT client, TextMeasurer& font) {
    DialogLayout layout;
    const bool hasIcon = iconSize.cx > 0 && iconSize.cy > 0;
    if (!hasIcon) {
        iconSize = SIZE{0, 0};
    }
    const int32_t iconArea = hasIcon ? iconSize.cx + kDialogMargin : 0;
    layout.maxTextWidth = kDialogTextWidth - iconArea;

    SIZE textSize{0, 0};
    POINT pen{0, 0};
    for (const auto& element : elements) {
        element->Layout(font, textSize, pen, layout.maxTextWidth);
    }

    layout.window.cx = frame.cx + textSize.cx + iconArea + 2 * kDialogMargin;
    layout.icon = POINT{kDialogMargin, kDialogMargin};
    int32_t textOffset = 0;
    if (iconSize.cy < textSize.cy) {
        layout.icon.y = (textSize.cy - iconSize.cy) / 2 + kDialogMargin;
        layout.window.cy = frame.cy + 2 * kDialogMargin + textSize.cy;
    } else {
        textOffset = (iconSize.cy - textSize.cy) / 2;
        layout.window.cy = frame.cy + 2 * kDialogMargin + iconSize.cy;
    }
    layout.text.left = client.left + iconArea + kDialogMargin;
    layout.text.top = client.top + textOffset + kDialogMargin;
    layout.text.right = layout.text.left + textSize.cx;
    layout.text.bottom = layout.text.top + textSize.cy;

    if (!buttonSizes.empty()) {
        layout.window.cy += buttonSizes.front().cy + kDialogMargin;
    }
    const int32_t clientWidth = layout.window.cx - frame.cx;
    const int32_t rowTop =
        std::max(layout.text.bottom, layout.icon.y + iconSize.cy) + kDialogMargin;
    layout.buttons = PlaceButtons(buttonSizes, client.left, clientWidth, rowTop);
    return layout;
}

std::vector<RECT> PlaceButtons(const std::vector<SIZE>& buttonSizes, int32_t clientLeft,
                               int32_t clientWidth, int32_t top) {
    std::vector<RECT> placed;
    if (buttonSizes.empty()) {
        return placed;
    }
    const int32_t gaps = kDialogMargin * static_cast<int32_t>(buttonSizes.size() - 1);
    int32_t natural = gaps;
    int32_t widened = gaps;
    for (const SIZE& size : buttonSizes) {
        natural += size.cx;
        widened += std::max(size.cx, kMinButtonWidth);
    }
    const bool widen = widened <= clientWidth;
    const int32_t rowWidth = widen ? widened : natural;
    int32_t left = clientLeft + (clientWidth - rowWidth) / 2;
    for (const SIZE& size : buttonSizes) {
        int32_t width = widen ? std::max(size.cx, kMinButtonWidth) : size.cx;
        placed.push_back(RECT{left, top, left + width, top + size.cy});
        left += width + kDialogMargin;
    }
    return placed;
}

}  // namespace Message
