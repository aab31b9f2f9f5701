/*
 * Makes the exit bar's one button in CreateControls under kButtonId, by which LayoutControls finds
 * it again to style, label and place it; without the button only the bar's size is set.
 */
#include "app/view/overlay/fullscreen_exit_dialog_substrate.h"

#include "app/commands/buttons/unborder_button.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/view/overlay/overlay_pictures.h"
#include "common/localization/localization.h"

FullscreenExitDialogSubstrate::FullscreenExitDialogSubstrate(wxWindow* parent)
    : OverlaySubstrate(parent, kBackgroundId) {}

void FullscreenExitDialogSubstrate::CreateControls(wxWindow* host) {
    const wxBitmap icon = OverlayPictures::Load(kIconId);
    auto* button = new UnborderButton(kFullscreenCommand, icon, icon, icon, icon);
    button->Create(host, kButtonId, wxS("Exit Fullscreen"));
    OverlayPictures::StyleControl(*button);
    AddControl(button);
}

void FullscreenExitDialogSubstrate::LayoutControls() {
    SetSubstrateSize(wxSize(168, 47));
    UnborderButton* button = GetButton();
    if (button == nullptr)
        return;
    button->SetButtonStyle(UnborderButton::kStyleFlat, true);
    button->SetLabel(ToWxString(Localization::LoadText(10301)));
    button->SetSize(138, 24);
    // The margin above the button also sets its left offset: (47 - 24) / 2 = 11 puts it at x 21, y
    // 11. The button must have its size by now, as its height is measured here.
    const int a = (GetSubstrateSize().y - button->GetClientSize().y) / 2;
    button->Move(a + 10, a);
}

UnborderButton* FullscreenExitDialogSubstrate::GetButton() const {
    return dynamic_cast<UnborderButton*>(FindControl(kButtonId));
}
