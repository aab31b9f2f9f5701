#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include <wx/colour.h>

#include "app/ribbon/bar/ribbon_controls.h"

// A colour command's button: it drops down the colour grid and paints the current colour as a
// thin bar under its icon. The colour comes from the action as a colour reference (red in the
// lowest byte); 0 is no colour and shows no bar.
class ColorPopupButton : public PopupButtonControl {
public:
    using PopupButtonControl::PopupButtonControl;

    // A Params<ColorRef> v: the bar shows while v is not 0; the top byte of v is cleared unless
    // v is 0xFF000000 exactly (which paints black). Other parameters leave both as they are.
    // The button is drawn again in every case.
    void SetValue(const ActionParams& parameters) override;
    uint32_t GetColor() const noexcept { return color_; }
    bool HasColor() const noexcept { return hasColor_; }
    // The pictures with the bar painted in (the pictures themselves without a colour).
    wxBitmap Decorate(const wxBitmap& picture) const;
    // How many times the button was drawn again.
    int GetRedraws() const noexcept { return redraws_; }
    std::unique_ptr<RibbonControl> Clone() const override;

private:
    void Redraw();

    uint32_t color_ = 0;
    bool hasColor_ = false;
    int redraws_ = 0;
};

// "Other…" of a colour popup: it opens the colour dialog on its action's colour and runs the
// action with the colour confirmed, top byte set.
class ColorDialogButton : public ButtonBarControl {
public:
    using ButtonBarControl::ButtonBarControl;
    void Execute() override;
    std::unique_ptr<RibbonControl> Clone() const override;

    // The dialog: the colour confirmed from the initial colour, none when cancelled. The
    // toolkit's full colour dialog unless a test puts another in place.
    using Dialog = std::function<std::optional<wxColour>(const wxColour& initial)>;
    static void SetDialog(Dialog dialog);
    // The colour of a colour reference and back.
    static wxColour ColourOf(uint32_t reference);
    static uint32_t ReferenceOf(const wxColour& colour);
};
