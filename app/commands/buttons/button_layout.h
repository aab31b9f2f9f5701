#pragma once

#include <wx/gdicmn.h>

// Where the icon-above-text drawing of a flat button puts its icon and text.
struct MultilineButtonLayout {
    int gap = 0;  // g: a fifth of the height left over by text and icon, at least 0.
    bool multiLine = false;
    wxPoint icon;  // The icon's top left.
    wxRect text;   // The text's rectangle, centred across the button.
};

struct MultilineButtonInput {
    wxSize button;       // The button's client size.
    int border = 0;      // The button's border width b.
    wxSize icon;         // (0, 0) for a button without an image.
    wxSize oneLineText;  // The text measured on one line; (0, 0) without a text.
    wxSize wrappedText;  // The text measured word-broken across the button.
    bool hasLineBreak = false;
    enum class Align { Left, Center, Right } align = Align::Center;
    bool twoRows = true;  // Icon above text.
    bool pushed = false;  // Checked or pressed: the text moves one pixel right and down.
};

MultilineButtonLayout LayoutMultilineButton(const MultilineButtonInput& input);

// Where the flat drawing puts its icon and text: each alone centred in the button; both side by
// side, the icon first, with a gap between, centred together.
struct FlatButtonLayout {
    static constexpr int kGap = 4;
    wxPoint icon;  // The icon's top left.
    wxRect text;   // The text's rectangle.
};

// The text's size as drawn, (0, 0) without a text; an icon of (0, 0) is none.
FlatButtonLayout LayoutFlatButton(const wxSize& button, const wxSize& icon, const wxSize& text);
// The width left to the text, where a longer one is word-broken.
int FlatButtonTextWidth(const wxSize& button, const wxSize& icon);
