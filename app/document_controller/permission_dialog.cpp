/*
 * Lays out the refusal message: a warning picture beside the text, then the silence box and a
 * single OK button. The constructor does all the building, and the caller runs the dialog with
 * ShowModal. The answer must be read while the dialog object exists, because the check box is its
 * child and is destroyed with it.
 */
#include "app/document_controller/permission_dialog.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "Common/strings/utf8.h"
#include "app/localization/localization.h"

namespace {

constexpr uint32_t kSilenceText = 244;

wxString ToWx(const std::u16string& text) {
    std::string utf8;
    Common::Utf8::Encode(text, utf8);
    return wxString::FromUTF8(utf8);
}

}  // namespace

PermissionDialog::PermissionDialog(wxWindow* parent, const std::u16string& text)
    : wxDialog(parent, wxID_ANY, wxS("Vorla PDF")) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticBitmap(this, wxID_ANY,
                                wxArtProvider::GetBitmap(wxART_WARNING, wxART_MESSAGE_BOX)),
             0, wxALL, 10);
    row->Add(new wxStaticText(this, wxID_ANY, ToWx(text)), 1, wxALIGN_CENTER_VERTICAL | wxALL, 10);
    column->Add(row, 1, wxEXPAND);
    silence_ = new wxCheckBox(this, wxID_ANY, ToWx(Localization::LoadText(kSilenceText)));
    column->Add(silence_, 0, wxLEFT | wxRIGHT, 10);
    auto* ok = new wxButton(this, wxID_OK);
    ok->SetDefault();
    column->Add(ok, 0, wxALIGN_RIGHT | wxALL, 10);
    SetSizerAndFit(column);
    // There is no Cancel button, so Escape is made to act as OK.
    SetEscapeId(wxID_OK);
    ok->SetFocus();
    CentreOnParent();
}

bool PermissionDialog::IsSilenceChosen() const {
    return silence_->IsChecked();
}
