/*
 * Offers the same list of document titles in two drop-downs and turns the selections back into
 * document pointers. Both lists keep the order of candidates_, so a selection index is also an
 * index into that vector; this link carries the whole dialog. Each change of selection
 * re-evaluates whether OK is available.
 */
#include "app/compare/compare_documents_dialog.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/dialogs/dialog_buttons.h"
#include "app/document/pdf_document.h"
#include "app/localization/localization.h"
#include "app/skin_dialog/wx_strings.h"

namespace {

constexpr uint32_t kCaption = 5866;
constexpr uint32_t kFromOlder = 5867;
constexpr uint32_t kToNewer = 5870;

}  // namespace

CompareDocumentsDialog::CompareDocumentsDialog(std::vector<PDFDocument*> candidates,
                                               std::u16string userName, std::u16string programTitle,
                                               wxWindow* parent)
    : SkinDialog(parent, wxID_ANY, ToWxString(Localization::LoadText(kCaption))),
      candidates_(std::move(candidates)),
      userName_(std::move(userName)),
      programTitle_(std::move(programTitle)) {
    wxArrayString names;
    // Reads the member, since the parameter has been moved from. Each title is fetched through the
    // pointer, so no candidate may be null.
    for (const PDFDocument* document : candidates_)
        names.Add(ToWxString(document->GetTitle()));
    first_ = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, names);
    second_ = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, names);
    if (!candidates_.empty())
        first_->SetSelection(0);
    // With a single candidate the second list stays unselected, and OK is therefore disabled.
    if (candidates_.size() > 1)
        second_->SetSelection(1);

    auto* grid = new wxFlexGridSizer(2, FromDIP(8), FromDIP(12));
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_ANY, ToWxString(Localization::LoadText(kFromOlder))), 0,
              wxALIGN_CENTER_VERTICAL);
    grid->Add(first_, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, ToWxString(Localization::LoadText(kToNewer))), 0,
              wxALIGN_CENTER_VERTICAL);
    grid->Add(second_, 1, wxEXPAND);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 1, wxEXPAND | wxALL, FromDIP(12));
    column->Add(MakeOkCancelRow(*this), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(12));
    SetSizerAndFit(column);
    // Uses the height that fitting just produced, and sets a width of 360 device-independent
    // pixels as the minimum.
    SetMinSize(wxSize(FromDIP(360), GetSize().GetHeight()));
    SetSize(GetMinSize());
    first_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { UpdateOk(); });
    second_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { UpdateOk(); });
    // Setting a selection in code sends no wxEVT_CHOICE, so the initial state needs this call. It
    // follows the button row because OK is looked up by id.
    UpdateOk();
    CentreOnParent();
}

void CompareDocumentsDialog::UpdateOk() {
    // Two different documents: whole documents are compared, so one with itself shows nothing.
    const int a = first_->GetSelection();
    const int b = second_->GetSelection();
    // Compares positions, not titles: 0 and 1 enable OK even if both documents share a title,
    // while 0 and 0 do not.
    if (wxWindow* ok = FindWindow(wxID_OK))
        ok->Enable(a != wxNOT_FOUND && b != wxNOT_FOUND && a != b);
}

// No selection gives a null document, which callers must check. The pointer is the caller's own,
// passed in at construction; the dialog does not own it.
CompareDocumentsDialog::Choice CompareDocumentsDialog::ChoiceOf(const wxChoice* choice) const {
    const int at = choice->GetSelection();
    if (at == wxNOT_FOUND || static_cast<size_t>(at) >= candidates_.size())
        return {};
    return {candidates_[static_cast<size_t>(at)], 0, 0};
}

CompareDocumentsDialog::Choice CompareDocumentsDialog::GetFirst() const {
    return ChoiceOf(first_);
}

CompareDocumentsDialog::Choice CompareDocumentsDialog::GetSecond() const {
    return ChoiceOf(second_);
}
