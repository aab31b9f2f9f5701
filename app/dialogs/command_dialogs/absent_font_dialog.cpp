#include "app/dialogs/command_dialogs/absent_font_dialog.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/event.h>
#include <wx/stattext.h>

#include "app/dialogs/skin_dialog/wx_strings.h"
#include "common/localization/localization.h"

namespace {

constexpr uint32_t kOkText = 300;

wxString Text(uint32_t id) {
    return ToWxString(Localization::LoadText(id));
}

wxWindow* ParentOrMain(wxWindow* parent) {
    if (parent == nullptr && wxTheApp != nullptr)
        return wxTheApp->GetTopWindow();
    return parent;
}

}  // namespace

AbsentProperSysFontDlg::AbsentProperSysFontDlg(wxWindow* parent)
    : SkinDialog(ParentOrMain(parent), kTemplateId, Text(kTemplateId)) {
    const auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
    const auto size = [this](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };
    text_ = new wxStaticText(this, kTextId, wxEmptyString, at(7, 7), size(204, 27));
    check_ = new wxCheckBox(this, kCheckId, Text(kCheckId), at(7, 40), size(203, 12));
    auto* ok = new wxButton(this, wxID_OK, Text(kOkText), at(82, 59), size(50, 15));
    ok->SetDefault();
    SetClientSize(size(218, 82));
    // Escape and the close box end with Cancel, never through the only button.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE) {
            EndModal(wxID_CANCEL);
            return;
        }
        if (event.GetKeyCode() == WXK_TAB)
            navigated_ = true;
        // A letter of no key code (one outside the keyboard's own, typed through the keymap)
        // brings no character event at a control: it is kept from its key.
        if (event.GetKeyCode() == WXK_NONE && KeepTyped(event))
            return;
        event.Skip();
    });
    // The notice comes up while the user types: what is typed on meanwhile is the text's.
    for (wxWindow* control : {static_cast<wxWindow*>(this), static_cast<wxWindow*>(check_),
                              static_cast<wxWindow*>(ok)}) {
        control->Bind(wxEVT_CHAR, [this](wxKeyEvent& event) {
            if (!KeepTyped(event))
                event.Skip();
        });
        control->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
            navigated_ = true;
            event.Skip();
        });
    }
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { EndModal(wxID_CANCEL); });
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); });
    if (GetParent() != nullptr && GetParent()->IsShown())
        CentreOnParent();
    else
        CentreOnScreen();
}

bool AbsentProperSysFontDlg::OnInitDialog() {
    if (!SkinDialog::OnInitDialog())
        return false;
    SetTitle(Text(kTemplateId));
    text_->SetLabel(Text(kTextId));
    text_->Wrap(ConvertDialogToPixels(wxSize(204, 27)).x);
    check_->SetLabel(Text(kCheckId));
    UpdateDialogFont();
    return true;
}

int AbsentProperSysFontDlg::DoModal() {
    if (!show_)
        return -1;
    return ShowModal();
}

bool AbsentProperSysFontDlg::KeepTyped(const wxKeyEvent& event) {
    const wxChar character = event.GetUnicodeKey();
    // Return, Tab and the keys with Ctrl or Alt keep working the notice; a space does once the
    // user has turned to its controls (Tab or a click), before that it was typed on unseen.
    const bool printable = character != WXK_NONE && character >= 0x20 && character != 0x7F &&
                           character <= 0xFFFF && !event.ControlDown() && !event.AltDown();
    if (!printable || (character == ' ' && navigated_))
        return false;
    typed_ += static_cast<char16_t>(character);
    return true;
}

void AbsentProperSysFontDlg::OnOk() {
    if (check_->GetValue())
        show_ = false;
    EndModal(wxID_OK);
}
