/*
 * Builds and runs the notice that an operation is not permitted. The constructor places the
 * controls with empty or provisional texts and binds the ways to end the dialog; OnInitDialog then
 * puts in the operation's text and the localized title and check box label. PaintContent draws the
 * two pictures straight onto the client area, as they are not controls.
 */
#include "app/document/controller/permission_dialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/stattext.h>

#include "app/dialogs/skin_dialog/wx_strings.h"
#include "common/localization/localization.h"

namespace {

constexpr uint32_t kPermissionsCommand = 2410;
constexpr uint32_t kShowAgainText = 244;
constexpr uint32_t kOwnPicture = 3573;

}  // namespace

PermissionDialog::PermissionDialog(const std::u16string& text, const SmartBitmap& picture,
                                   wxWindow* parent)
    : SkinDialog(parent, 3551, wxString()), text_(text), picture_(picture) {
    // Template 3551 is laid out in dialog units of an 8-point font.
    wxFont font = GetFont();
    // The font has to be set before the first call of Units: dialog units are converted with the
    // window's current font, so a later change would leave the controls at the old scale.
    font.SetPointSize(8);
    SetFont(font);
    ownPicture_.LoadResource(kOwnPicture, u"PNG");
    const wxRect box = Units(36, 47, 137, 11);
    box_ = new wxCheckBox(this, kShowAgainBox, wxString(), box.GetPosition(), box.GetSize());
    // Kept up to date at each click, so the choice also counts when the dialog ends through Escape
    // or the close box.
    box_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { showAgain_ = !box_->IsChecked(); });
    const wxRect ok = Units(67, 66, 50, 14);
    auto* button = new wxButton(this, kOkButton, wxS("OK"), ok.GetPosition(), ok.GetSize());
    button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(0); });
    const wxRect message = Units(56, 14, 91, 32);
    new wxStaticText(this, kMessage, wxS("Permissions"), message.GetPosition(), message.GetSize());
    // Enter does nothing, wherever the focus is (a focused box or button would take it);
    // Escape and the close box end through Cancel.
    SetAffirmativeId(wxID_NONE);
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        const int key = event.GetKeyCode();
        if (key == WXK_ESCAPE)
            EndModal(wxID_CANCEL);
        else if (key != WXK_RETURN && key != WXK_NUMPAD_ENTER)
            event.Skip();
    });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { EndModal(wxID_CANCEL); });
    SetClientSize(Units(0, 0, 186, 87).GetSize());
}

wxRect PermissionDialog::Units(int x, int y, int width, int height) {
    return wxRect(ConvertDialogToPixels(wxPoint(x, y)),
                  ConvertDialogToPixels(wxSize(width, height)));
}

bool PermissionDialog::OnInitDialog() {
    if (!SkinDialog::OnInitDialog())
        return false;
    auto* message = static_cast<wxStaticText*>(FindWindow(kMessage));
    // Taken before the new label, because a static text by default resizes itself to its label;
    // the wrap width and the final size both need the template's box.
    const wxSize box = message->GetSize();
    message->SetLabel(ToWxString(text_));
    SetTitle(ToWxString(Localization::LoadTextCaption(kPermissionsCommand)));
    box_->SetLabel(ToWxString(Localization::LoadText(kShowAgainText)));
    UpdateDialogFont();
    // The message breaks into lines within its box, as a static text of the template does.
    message->Wrap(box.x);
    message->SetSize(box);
    return true;
}

void PermissionDialog::PaintContent(wxDC& dc) {
    // The order matters: the operation's picture starts 29 pixels right of and 20 below the
    // guard's, and must be painted second to lie over it.
    if (!ownPicture_.IsEmpty())
        ownPicture_.Draw(kOwnPictureX, kOwnPictureY, &dc);
    if (!picture_.IsEmpty())
        picture_.Draw(kKindPictureX, kKindPictureY, &dc);
}
