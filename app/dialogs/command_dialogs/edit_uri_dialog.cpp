/*
 * Lets the user type a web address or pick one from a list that lasts as long as the process. The
 * constructor adds the caller's URL to a shared sorted set and lays out controls without texts;
 * OnInitDialog then loads the texts and fills the list from the set. OnOK writes the field into
 * the caller's string and, if it is not empty, into the set. The string is held by reference, so
 * it must outlive the dialog.
 */
#include "app/dialogs/command_dialogs/edit_uri_dialog.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/stattext.h>

#include <set>

#include "app/dialogs/message_box/message_box.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "common/localization/localization.h"

namespace {

constexpr char16_t kProgramTitle[] = u"Vorla PDF";
constexpr uint32_t kOkText = 300;
constexpr uint32_t kCancelText = 301;

// std::u16string's ordering compares code units, which is the order the list shows.
std::set<std::u16string>& History() {
    static std::set<std::u16string> history;
    return history;
}

}  // namespace

EditURIDialog::EditURIDialog(std::u16string& url, wxWindow* parent)
    : SkinDialog(parent, kTemplate, wxString()), url_(url) {
    std::set<std::u16string>& history = History();
    // Entries are not removed from the set, so this start value goes in for the first dialog
    // alone.
    if (history.empty())
        history.insert(u"http://");
    if (!url.empty())
        history.insert(url);

    // Template 5521 is laid out in dialog units of an 8-point font.
    wxFont font = GetFont();
    font.SetPointSize(8);
    SetFont(font);
    new wxStaticText(this, kLabel, wxString(), ConvertDialogToPixels(wxPoint(7, 7)),
                     ConvertDialogToPixels(wxSize(263, 14)));
    // The toolkit does not sort a combo box's list: the items are added in the history's order.
    box_ = new wxComboBox(this, kUrlBox, wxString(), ConvertDialogToPixels(wxPoint(7, 23)),
                          wxSize(ConvertDialogToPixels(wxSize(263, 0)).x, -1), 0, nullptr,
                          wxCB_DROPDOWN);
    auto* ok = new wxButton(this, wxID_OK, wxString(), ConvertDialogToPixels(wxPoint(162, 44)),
                            ConvertDialogToPixels(wxSize(50, 14)));
    ok->SetDefault();
    // The handler does not skip the event, so the toolkit's own OK handling does not close the
    // dialog and a refused empty field leaves it open.
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); });
    new wxButton(this, wxID_CANCEL, wxString(), ConvertDialogToPixels(wxPoint(220, 44)),
                 ConvertDialogToPixels(wxSize(50, 14)));
    SetEscapeId(wxID_CANCEL);
    SetClientSize(ConvertDialogToPixels(wxSize(277, 65)));
    CentreOnParent();
}

bool EditURIDialog::OnInitDialog() {
    if (!SkinDialog::OnInitDialog())
        return false;
    FindWindow(wxID_OK)->SetLabel(ToWxString(Localization::LoadText(kOkText)));
    FindWindow(wxID_CANCEL)->SetLabel(ToWxString(Localization::LoadText(kCancelText)));
    SetTitle(ToWxString(Localization::LoadTextCaption(kTemplate)));
    FindWindow(kLabel)->SetLabel(ToWxString(Localization::LoadText(kLabel)));
    box_->Clear();
    int selected = 0;
    for (const std::u16string& entry : History()) {
        const int index = box_->Append(ToWxString(entry));
        if (entry == url_)
            selected = index;
    }
    box_->SetSelection(selected);
    UpdateDialogFont();
    box_->SetFocus();
    return true;
}

void EditURIDialog::OnOK() {
    // Copied before the check: after a refusal the caller's string is empty.
    url_ = FromWxString(box_->GetValue());
    if (url_.empty()) {
        Message::Show(kProgramTitle, Localization::LoadText(kEmptyUrl), Message::kOk, 0,
                      wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr);
        return;
    }
    // A set ignores a URL it already holds, so accepting the same one twice adds one entry.
    History().insert(url_);
    EndModal(wxID_OK);
}

std::vector<std::u16string> EditURIDialog::GetHistory() {
    const std::set<std::u16string>& history = History();
    return {history.begin(), history.end()};
}
