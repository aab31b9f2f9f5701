/*
 * Computes where a button's icon and text go from sizes measured beforehand, without drawing or
 * keeping state. One function stacks the icon above the text, the other sets them side by side.
 * Coordinates are relative to the button's top left corner.
 */
#include "app/commands/buttons/button_layout.h"

#include <algorithm>

MultilineButtonLayout LayoutMultilineButton(const MultilineButtonInput& in) {
    MultilineButtonLayout out;
    const bool hasText = in.oneLineText.x > 0 || in.oneLineText.y > 0;
    const bool hasImage = in.icon.x > 0 && in.icon.y > 0;
    // A text exactly as wide as the button already counts as too wide for one line.
    out.multiLine = hasText && (in.oneLineText.x >= in.button.x || in.hasLineBreak);
    const wxSize text = out.multiLine ? in.wrappedText : in.oneLineText;
    // One line lies at (0, 0); a word-broken text is centred in the button first.
    const int textTop = out.multiLine ? std::max(0, (in.button.y - text.y) / 2) : 0;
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
        // The text starts half a gap below the icon. With a button of 80 by 50, border 2, icon 16
        // by 16 and text 40 by 14, the gap is 4, the icon's top 10 and the text's top 28. Without
        // an image, two more gaps stand in for the space above the icon.
        int top = in.icon.y + g / 2 + (hasImage ? 0 : 2 * g) + out.icon.y + textTop;
        int left = (in.button.x - text.x) / 2;
        if (in.pushed) {
            ++top;
            ++left;
        }
        out.text = wxRect(left, top, text.x, text.y);
    }
    return out;
}

int FlatButtonTextWidth(const wxSize& button, const wxSize& icon) {
    if (icon.x <= 0 || icon.y <= 0)
        return button.x;
    // Never below 1, so word-breaking gets a positive width even when the icon fills the button.
    return std::max(1, button.x - icon.x - FlatButtonLayout::kGap);
}

FlatButtonLayout LayoutFlatButton(const wxSize& button, const wxSize& icon, const wxSize& text) {
    FlatButtonLayout out;
    const bool hasImage = icon.x > 0 && icon.y > 0;
    const bool hasText = text.x > 0 || text.y > 0;
    const int top = (button.y - text.y) / 2;
    if (!hasImage || !hasText) {
        out.icon = wxPoint((button.x - icon.x) / 2, (button.y - icon.y) / 2);
        out.text = wxRect((button.x - text.x) / 2, top, text.x, text.y);
        return out;
    }
    const int total = icon.x + FlatButtonLayout::kGap + text.x;
    // Clamped so that a long text runs off the right and the icon stays visible. A button 100 wide
    // with icon 16 and text 40 gives total 60, icon at 20 and text at 40.
    const int left = std::max(0, (button.x - total) / 2);
    out.icon = wxPoint(left, (button.y - icon.y) / 2);
    out.text = wxRect(left + icon.x + FlatButtonLayout::kGap, top, text.x, text.y);
    return out;
}
