/*
 * Computes where a button's icon and text go from sizes the caller has already measured. The order
 * matters: the choice of one-line or wrapped text gives the text height, which sets the gap, which
 * can shift the icon, whose position then feeds the text's.
 */
#include "app/buttons/button_layout.h"

#include <algorithm>

MultilineButtonLayout LayoutMultilineButton(const MultilineButtonInput& in) {
    MultilineButtonLayout out;
    const bool hasText = in.oneLineText.x > 0 || in.oneLineText.y > 0;
    const bool hasImage = in.icon.x > 0 && in.icon.y > 0;
    // Text exactly as wide as the button already wraps.
    out.multiLine = hasText && (in.oneLineText.x >= in.button.x || in.hasLineBreak);
    const wxSize text = out.multiLine ? in.wrappedText : in.oneLineText;
    // One line lies at (0, 0); a word-broken text is centred in the button first.
    const int textTop = out.multiLine ? std::max(0, (in.button.y - text.y) / 2) : 0;
    // A fifth of the spare height, never negative: button 60, text 16 and icon 24 give 4.
    out.gap = std::max(0, (in.button.y - text.y - in.icon.y) / 5);
    const int g = out.gap;

    if (!hasImage) {
        out.icon = wxPoint(0, 0);
    } else if (in.twoRows && hasText) {
        out.icon.y = in.border + (out.multiLine ? g : 2 * g);
        switch (in.align) {
            case MultilineButtonInput::Align::Left:
                out.icon.x = in.border;
                break;
            case MultilineButtonInput::Align::Right:
                out.icon.x = in.button.x - in.border - in.icon.x;
                break;
            case MultilineButtonInput::Align::Center:
                out.icon.x = std::max(0, (in.button.x - in.icon.x) / 2);
                break;
        }
    } else if (in.twoRows) {
        out.icon = wxPoint(std::max(0, (in.button.x - in.icon.x) / 2),
                           std::max(0, (in.button.y - in.icon.y) / 2));
    } else {
        out.icon = wxPoint(in.border, 0);
    }

    if (hasText) {
        // With that gap, border 2 and one line in two rows, icon.y is 10 and top is 24 + 2 + 10 =
        // 36.
        int top = in.icon.y + g / 2 + (hasImage ? 0 : 2 * g) + out.icon.y + textTop;
        int left = (in.button.x - text.x) / 2;
        // Only the text moves when pushed; the icon stays.
        if (in.pushed) {
            ++top;
            ++left;
        }
        out.text = wxRect(left, top, text.x, text.y);
    }
    return out;
}
