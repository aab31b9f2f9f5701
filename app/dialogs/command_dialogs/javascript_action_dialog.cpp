#include "app/dialogs/command_dialogs/javascript_action_dialog.h"

#include <wx/button.h>

#include "app/dialogs/command_dialogs/code_edit.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "common/localization/localization.h"

namespace {

constexpr uint32_t kOkText = 300;
constexpr uint32_t kCancelText = 301;

}  // namespace

JavaScriptActionDialog::JavaScriptActionDialog(std::u16string script, wxWindow* parent)
    : SkinDialog(parent, kTemplate, wxString(),
                 wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER),
      script_(std::move(script)) {
    // Template 7300 is laid out in dialog units of an 8-point font.
    wxFont font = GetFont();
    font.SetPointSize(8);
    SetFont(font);
    edit_ = new CodeEdit(this, kEdit, ConvertDialogToPixels(wxPoint(7, 7)),
                         ConvertDialogToPixels(wxSize(237, 103)));
    auto* ok = new wxButton(this, wxID_OK, wxString(), ConvertDialogToPixels(wxPoint(254, 7)),
                            ConvertDialogToPixels(wxSize(50, 15)));
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); });
    new wxButton(this, wxID_CANCEL, wxString(), ConvertDialogToPixels(wxPoint(254, 25)),
                 ConvertDialogToPixels(wxSize(50, 15)));
    SetEscapeId(wxID_CANCEL);
    SetClientSize(ConvertDialogToPixels(wxSize(312, 117)));
    // The toolkit keeps the frame at least this large while it is dragged, from whichever edge.
    SetMinSize(wxSize(kNarrowest, kLowest));
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        Arrange();
    });
    CentreOnParent();
}

bool JavaScriptActionDialog::OnInitDialog() {
    if (!SkinDialog::OnInitDialog())
        return false;
    SetTitle(ToWxString(Localization::LoadTextCaption(kTemplate)));
    edit_->ChangeValue(ToWxString(script_));
    FindWindow(wxID_OK)->SetLabel(ToWxString(Localization::LoadText(kOkText)));
    FindWindow(wxID_CANCEL)->SetLabel(ToWxString(Localization::LoadText(kCancelText)));
    UpdateDialogFont();
    // The dialog font update must not take the editor's fixed pitch.
    edit_->SetFont(wxFont(wxFontInfo(10).FaceName("Courier New")));
    Arrange();
    edit_->SetFocus();
    return true;
}

void JavaScriptActionDialog::OnOK() {
    script_ = FromWxString(edit_->GetValue());
    EndModal(wxID_OK);
}

void JavaScriptActionDialog::Arrange() {
    if (edit_ == nullptr)
        return;
    const wxSize client = GetClientSize();
    edit_->SetSize(std::max(0, client.x - 109), std::max(0, client.y - 23));
    FindWindow(wxID_OK)->Move(client.x - 85, 11);
    FindWindow(wxID_CANCEL)->Move(client.x - 85, 39);
}
