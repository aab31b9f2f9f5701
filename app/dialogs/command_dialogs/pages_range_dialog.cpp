/*
 * Builds the embedded panel of page choices and keeps its list of page indexes up to date. The
 * constructor holds the values alone; CreateControls then makes the controls from the place table
 * and ends in OnInitDialog, which selects "Current page". From there a radio button leads to
 * OnRangeChoice and typing leads to OnRangeTextChange, and both rewrite `pages_`, which the owner
 * reads through GetPageList. Typed text passes through ParseRange, which turns page numbers from 1
 * into indexes from 0. MakeCompact expects the controls to exist.
 */
#include "app/dialogs/command_dialogs/pages_range_dialog.h"

#include <wx/dcscreen.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <algorithm>
#include <numeric>

#include "app/dialogs/edit_fields/page_range_edit.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "common/localization/localization.h"
#include "common/pagerange/page_range_parser.h"

namespace {

constexpr uint32_t kRangeTitle = 60435;
// "All pages", "Current page", "First page", "Last page", "Page range".
constexpr std::array<uint32_t, 5> kChoiceTexts = {41, 60431, 60432, 60433, 40};

// Template 9000, in dialog units: x, y, width, height.
struct Place {
    int id;
    int x, y, width, height;
};
constexpr Place kGroupPlace = {PagesRangeDialog::kGroup, 3, 2, 178, 92};
// "All pages" alone in the first row: the compact layout lifts the rest into its place.
constexpr std::array<Place, 5> kChoicePlaces = {{
    {PagesRangeDialog::kAllPages, 10, 13, 120, 11},
    {PagesRangeDialog::kCurrentPage, 10, 28, 82, 11},
    {PagesRangeDialog::kFirstPage, 94, 28, 82, 11},
    {PagesRangeDialog::kLastPage, 10, 43, 82, 11},
    {PagesRangeDialog::kPageRange, 10, 58, 86, 11},
}};
constexpr Place kEditPlace = {PagesRangeDialog::kRangeEdit, 98, 57, 76, 13};
constexpr Place kHintPlace = {PagesRangeDialog::kHint, 10, 72, 166, 18};

// Dialog units follow the window's font, so the font must be set before the first call; a later
// font change does not move what was placed.
wxRect RectOf(wxWindow& window, const Place& place) {
    return wxRect(window.ConvertDialogToPixels(wxPoint(place.x, place.y)),
                  window.ConvertDialogToPixels(wxSize(place.width, place.height)));
}

}  // namespace

RangePanelSize RangePanelSize::ForResolution(int pixelsPerInchX, int pixelsPerInchY) {
    // Multiplying before dividing keeps the fraction until the end: at 120 dots per inch 326
    // becomes 40750 / 100 style rounding, that is 407, with heights 200 and 162.
    return {326 * pixelsPerInchX / 96, 160 * pixelsPerInchY / 96, 130 * pixelsPerInchY / 96};
}

const RangePanelSize& RangePanelSize::Get() {
    // A resolution reported as zero or less counts as 96, which gives the plain 326, 160 and 130.
    // A later change of resolution is not picked up.
    static const RangePanelSize size = [] {
        const wxSize ppi = wxScreenDC().GetPPI();
        return ForResolution(ppi.GetWidth() > 0 ? ppi.GetWidth() : 96,
                             ppi.GetHeight() > 0 ? ppi.GetHeight() : 96);
    }();
    return size;
}

PagesRangeDialog::PagesRangeDialog(int32_t pageCount, int32_t currentPage, uint32_t hintTextId,
                                   wxWindow* owner)
    : SkinControlDialog(owner, wxID_ANY),
      pageCount_(pageCount),
      currentPage_(currentPage),
      hintTextId_(hintTextId),
      pages_{currentPage} {
    Hide();
}

bool PagesRangeDialog::CreateControls() {
    // The group box is the first control made, so its pointer also tells whether the controls
    // exist.
    if (group_ != nullptr)
        return false;
    // The owner's dialog units.
    SetFont(GetParent()->GetFont());
    group_ = new wxStaticBox(this, kGroup, wxString(), wxDefaultPosition, wxDefaultSize);
    group_->SetSize(RectOf(*this, kGroupPlace));
    for (size_t i = 0; i < choices_.size(); ++i) {
        const Place& place = kChoicePlaces[i];
        // wxRB_GROUP on the first button starts the group; the four after it join, so choosing one
        // clears the others.
        choices_[i] = new wxRadioButton(this, place.id, wxString(), wxDefaultPosition,
                                        wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        choices_[i]->SetSize(RectOf(*this, place));
        choices_[i]->Bind(wxEVT_RADIOBUTTON,
                          [this, id = place.id](wxCommandEvent&) { OnRangeChoice(id); });
    }
    edit_ = new PageRangeEdit(this, kRangeEdit);
    edit_->SetSize(RectOf(*this, kEditPlace));
    edit_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnRangeTextChange(); });
    hint_ = new wxStaticText(this, kHint, wxString(), wxDefaultPosition, wxDefaultSize,
                             wxST_NO_AUTORESIZE);
    hint_->SetSize(RectOf(*this, kHintPlace));
    OnInitDialog();
    return true;
}

void PagesRangeDialog::OnInitDialog() {
    RebuildBackground(GetClientSize());
    // SetValue sends no radio button event, so the list and the edit's state are set by hand
    // below.
    GetChoice(kCurrentPage)->SetValue(true);
    SetTexts();
    UpdateDialogFont();
    pages_ = {currentPage_};
    UpdateRangeEdit();
}

void PagesRangeDialog::SetTexts() {
    SetGroupTitle(kRangeTitle);
    for (size_t i = 0; i < choices_.size(); ++i) {
        std::u16string text = Localization::LoadText(kChoiceTexts[i]);
        if (choices_[i]->GetId() == kPageRange)
            text += u":";
        choices_[i]->SetLabel(ToWxString(text));
    }
    hint_->SetLabel(ToWxString(Localization::LoadText(hintTextId_)));
    // Wrap puts line breaks into the label itself, so it has to follow a freshly loaded text.
    hint_->Wrap(hint_->GetSize().GetWidth());
}

void PagesRangeDialog::SetGroupTitle(uint32_t textId) {
    if (group_ != nullptr)
        group_->SetLabel(ToWxString(Localization::LoadText(textId)));
}

wxRadioButton* PagesRangeDialog::GetChoice(int controlId) const {
    if (controlId < kAllPages || controlId > kPageRange)
        return nullptr;
    // The five ids are consecutive and the place table is in the same order: 9004 gives index 3,
    // "Last page".
    return choices_[static_cast<size_t>(controlId - kAllPages)];
}

void PagesRangeDialog::OnRangeChoice(int controlId) {
    pages_.clear();
    switch (controlId) {
        case kAllPages:
            // A negative count would turn into a huge size_t, so it is raised to 0 and gives an
            // empty list. Three pages give 0, 1, 2.
            pages_.resize(static_cast<size_t>(std::max(pageCount_, 0)));
            std::iota(pages_.begin(), pages_.end(), 0);
            break;
        case kCurrentPage:
            pages_.push_back(currentPage_);
            break;
        case kFirstPage:
            pages_.push_back(0);
            break;
        case kLastPage:
            pages_.push_back(pageCount_ - 1);
            break;
        case kPageRange:
            // Leaving this choice empties the edit, so coming back starts without the range typed
            // before.
            pages_ = ParseRange(edit_->GetValue(), pageCount_);
            break;
        default:
            break;
    }
    UpdateRangeEdit();
}

void PagesRangeDialog::OnRangeTextChange() {
    // Emptying the edit on leaving "Page range" is a change too: it leaves the other choice's
    // list alone.
    if (edit_ == nullptr || !GetChoice(kPageRange)->GetValue())
        return;
    pages_ = ParseRange(edit_->GetValue(), pageCount_);
}

void PagesRangeDialog::UpdateRangeEdit() {
    if (GetChoice(kPageRange)->GetValue()) {
        edit_->Enable();
        return;
    }
    edit_->ChangeValue(wxString());
    edit_->Disable();
}

void PagesRangeDialog::MakeCompact() {
    GetChoice(kAllPages)->Hide();
    // The 30 pixels off the group match the gap between the full and compact heights, 160 and 130.
    // Each call shifts the children again, so it belongs once, after CreateControls.
    for (wxWindow* child : GetChildren()) {
        wxRect place = child->GetRect();
        if (child == group_) {
            place.x += 3;
            place.height -= 30;
        } else {
            place.x += 3;
            place.y -= 28;
        }
        child->SetSize(place);
    }
}

std::vector<int32_t> PagesRangeDialog::ParseRange(const wxString& text, int32_t pageCount) {
    if (pageCount <= 0)
        return {};
    // The parser counts from 0 to its limit; the user counts pages from 1.
    PageRangeParser parser;
    // For five pages the limit passed is 6, which keeps 5, the last page's number, in range.
    parser.Parse(FromWxString(text), static_cast<uint32_t>(pageCount) + 1);
    std::vector<int32_t> pages;
    pages.reserve(parser.GetPages().size());
    for (const uint32_t page : parser.GetPages()) {
        // A page 0 voids the whole list instead of being dropped. Otherwise parsed pages 3, 1, 3
        // become 2, 0, 2.
        if (page == 0)
            return {};
        pages.push_back(static_cast<int32_t>(page) - 1);
    }
    return pages;
}
