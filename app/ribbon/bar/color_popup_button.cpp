/*
 * Shows an action's colour as a bar painted onto the button's icons, and lets the user pick
 * another in a dialog. SetValue stores the colour and Redraw passes both icon sizes through
 * Decorate. ColorDialogButton reads the action's colour, asks a dialog shared by all its instances
 * and runs the action with the answer.
 */
#include "app/ribbon/bar/color_popup_button.h"

#include <wx/colordlg.h>
#include <wx/dcmemory.h>

#include "app/commands/actions/action.h"
#include "app/commands/actions/action_params.h"

void ColorPopupButton::SetValue(const ActionParams& parameters) {
    if (const auto* color = dynamic_cast<const Params<ColorRef>*>(&parameters)) {
        const uint32_t value = color->value.value;
        hasColor_ = value != 0;
        // 0xFF0000FF is stored as 0x0000FF, red. Black keeps its top byte, as it would otherwise
        // become 0, the value for no colour.
        color_ = value == 0xFF000000u ? value : value & 0xFFFFFFu;
    }
    PopupButtonControl::SetValue(parameters);
    Redraw();
}

wxBitmap ColorPopupButton::Decorate(const wxBitmap& picture) const {
    if (!picture.IsOk() || !hasColor_)
        return picture;
    // The bar is painted on a copy of the pixels, so the caller's picture stays clean for the next
    // colour.
    wxBitmap painted = picture.GetSubBitmap(wxRect(0, 0, picture.GetWidth(), picture.GetHeight()));
    // A bar 12 wide and 3 high under a 16-pixel icon, in proportion for the larger one.
    const int scale = std::max(1, picture.GetHeight() / 16);
    const wxRect bar(2 * scale, picture.GetHeight() - 3 * scale, 12 * scale, 3 * scale);
    {
        // The inner scope destroys the DC, which releases the bitmap before it is returned.
        wxMemoryDC dc(painted);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(ColorDialogButton::ColourOf(color_)));
        dc.DrawRectangle(bar);
    }
    return painted;
}

void ColorPopupButton::Redraw() {
    ++redraws_;
    ShowPictures(Decorate(LargePicture()), Decorate(SmallPicture()));
}

std::unique_ptr<RibbonControl> ColorPopupButton::Clone() const {
    return CloneAs<ColorPopupButton>(*this, Layout(), nullptr);
}

namespace {

ColorDialogButton::Dialog& CurrentDialog() {
    static ColorDialogButton::Dialog dialog;
    return dialog;
}

std::optional<wxColour> ToolkitDialog(const wxColour& initial) {
    wxColourData data;
    data.SetChooseFull(true);
    data.SetColour(initial);
    // No parent: the toolkit centres it on the main window.
    wxColourDialog dialog(nullptr, &data);
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    return dialog.GetColourData().GetColour();
}

}  // namespace

void ColorDialogButton::SetDialog(Dialog dialog) {
    CurrentDialog() = std::move(dialog);
}

// 0x00FF8040 gives red 64, green 128 and blue 255; the top byte is ignored.
wxColour ColorDialogButton::ColourOf(uint32_t reference) {
    return wxColour(reference & 0xFF, reference >> 8 & 0xFF, reference >> 16 & 0xFF);
}

uint32_t ColorDialogButton::ReferenceOf(const wxColour& colour) {
    return static_cast<uint32_t>(colour.Red()) | static_cast<uint32_t>(colour.Green()) << 8 |
           static_cast<uint32_t>(colour.Blue()) << 16;
}

void ColorDialogButton::Execute() {
    Params<ColorRef> current(ColorRef{0});
    if (GetAction())
        GetAction()->GetValue(current);
    // An empty function means no replacement was set, and the toolkit's dialog is used.
    const Dialog& dialog = CurrentDialog();
    const std::optional<wxColour> chosen = dialog ? dialog(ColourOf(current.value.value))
                                                  : ToolkitDialog(ColourOf(current.value.value));
    // The top byte keeps a chosen black apart from 0, which SetValue reads as no colour.
    if (chosen)
        Run(Params<ColorRef>(ColorRef{ReferenceOf(*chosen) | 0xFF000000u}));
}

std::unique_ptr<RibbonControl> ColorDialogButton::Clone() const {
    return CloneAs<ColorDialogButton>(*this, Layout(), nullptr);
}
