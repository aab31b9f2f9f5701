/*
 * Lets the user choose a page size, as a named paper or as a width and height in inches, and turns
 * the choice into points. The constructor builds the controls, `OnInitDialog` fills the list and
 * sets the opening state, and the two radio buttons then decide which controls are enabled.
 * `Accept` runs the base class's check of the page range first, then reads the chosen half of the
 * dialog. It stores the size only when nothing is refused, so the size may be read only after
 * `Accept` has returned 0.
 */
#include "app/dialogs/command_dialogs/page_size_setup_dialog.h"

#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <cmath>

#include "app/dialogs/command_dialogs/list_order.h"
#include "app/dialogs/edit_fields/numeric_float_edit.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "common/localization/localization.h"
#include "engine/document/paper_sizes/paper_size.h"

namespace {

constexpr uint32_t kTemplate = 9100;
constexpr uint32_t kHint = 60434;
constexpr uint32_t kTitle = 2602;
constexpr uint32_t kPageSize = 9108;
constexpr uint32_t kFixedText = 9101;
constexpr uint32_t kCustomText = 2590;
constexpr uint32_t kWidthText = 9107;
constexpr uint32_t kHeightText = 9105;
// Serves both as the value `Accept` returns and as the id of the text that explains the refusal.
constexpr uint32_t kBadSide = 9109;
// The paper table is in millimetres.
constexpr double kPointsPerMillimetre = 2.834627;
// Both limits are in inches, inclusive, and compared before the conversion: 200 inches is 14400
// points.
constexpr float kSmallestSide = 0.041667f;
constexpr float kLargestSide = 200.0f;
// The name of the paper table's two reserved rows.
constexpr std::u16string_view kReservedPaper = u"Not use";

}  // namespace

PageSizeSetupDialog::PageSizeSetupDialog(int32_t pageCount, int32_t currentPage, wxWindow* parent)
    : RangeDialogOwner(u"PageSizeSetupDialog", pageCount, currentPage, kTemplate, kHint, parent) {
    // Template 9100: the full panel, under it the "Page Size" group, then OK and Cancel.
    const int top = PanelHeight(true);
    auto at = [&](int x, int y, int width, int height) { return Units(x, y, width, height, top); };
    const wxRect group = at(3, 0, 178, 62);
    new wxStaticBox(this, 9108, ToWxString(Localization::LoadText(kPageSize)), group.GetPosition(),
                    group.GetSize());
    const wxRect fixed = at(10, 12, 62, 11);
    // `wxRB_GROUP` starts a group that the custom button, created next without the flag, joins.
    // Turning one on then turns the other off, which is why the code needs to ask only `fixed_`.
    fixed_ = new wxRadioButton(this, kFixed, ToWxString(Localization::LoadText(kFixedText)),
                               fixed.GetPosition(), fixed.GetSize(), wxRB_GROUP);
    const wxRect papers = at(74, 10, 100, 14);
    papers_ = new wxChoice(this, kPaperList, papers.GetPosition(), papers.GetSize());
    const wxRect custom = at(10, 29, 80, 11);
    custom_ = new wxRadioButton(this, kCustom, ToWxString(Localization::LoadText(kCustomText)),
                                custom.GetPosition(), custom.GetSize());
    const struct {
        int labelId;
        uint32_t text;
        wxRect label;
        int editId;
        wxRect edit;
        int markId;
        wxRect mark;
    } sides[] = {
        {9107, kWidthText, at(20, 46, 28, 10), kWidthEdit, at(50, 44, 34, 13), 9110,
         at(86, 46, 6, 10)},
        {9105, kHeightText, at(98, 46, 32, 10), kHeightEdit, at(132, 44, 34, 13), 9111,
         at(168, 46, 6, 10)},
    };
    // Each side adds its label, field and inch mark to `customControls_`, so that all six are
    // switched together. The dialog is their parent and destroys them; the stored pointers do not
    // own them.
    for (const auto& side : sides) {
        customControls_.push_back(new wxStaticText(this, side.labelId,
                                                   ToWxString(Localization::LoadText(side.text)),
                                                   side.label.GetPosition(), side.label.GetSize()));
        auto* edit = new NumericFloatEdit(this, side.editId, wxString(), side.edit.GetPosition(),
                                          side.edit.GetSize());
        (side.editId == kWidthEdit ? width_edit_ : height_edit_) = edit;
        customControls_.push_back(edit);
        customControls_.push_back(new wxStaticText(this, side.markId, "\"", side.mark.GetPosition(),
                                                   side.mark.GetSize()));
    }
    fixed_->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { UpdateControls(); });
    custom_->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { UpdateControls(); });
    AddButtons(ToWxString(Localization::LoadTextCaption(300)), at(76, 68, 50, 14),
               at(130, 68, 50, 14));
    SetClientSize(RangePanelSize::Get().width, top + Units(0, 0, 0, 88).height);
}

// The base class must succeed before anything is filled in.
bool PageSizeSetupDialog::OnInitDialog() {
    if (!SkinDialog::OnInitDialog())
        return false;
    PlaceRangeDialog(this, 0, 0, true, -1);
    FillPaperList();
    fixed_->SetValue(true);
    SetTitle(ToWxString(Localization::LoadTextCaption(kTitle)));
    // `SetValue` sends no event, so the handlers bound in the constructor have not run and the
    // custom fields would stay enabled without this call.
    UpdateControls();
    UpdateDialogFont();
    return true;
}

// Drops the reserved rows by exact name, then sorts the rest by the shared list rule.
std::vector<std::u16string> PageSizeSetupDialog::PaperNames() {
    std::vector<std::u16string> names;
    for (const Core::PaperSize& paper : Core::GetPaperSizeTable()) {
        if (paper.name != kReservedPaper)
            names.push_back(paper.name);
    }
    return InListOrder(std::move(names));
}

void PageSizeSetupDialog::FillPaperList() {
    // Emptied first, so that filling the list again does not double the names.
    papers_->Clear();
    for (const std::u16string& name : PaperNames())
        papers_->Append(ToWxString(name));
    papers_->SetSelection(0);
}

void PageSizeSetupDialog::UpdateControls() {
    const bool fixed = fixed_->GetValue();
    papers_->Enable(fixed);
    for (wxWindow* control : customControls_)
        control->Enable(!fixed);
}

uint32_t PageSizeSetupDialog::Accept() {
    if (const uint32_t refusal = RangeDialogOwner::Accept(); refusal != 0)
        return refusal;
    if (fixed_->GetValue()) {
        // The paper is found again by its shown name, because sorting and the dropped rows make
        // the list index useless for the table. A4 is 210 mm wide: 210 * 2.834627 = 595.27, stored
        // as 595.
        const Core::PaperSize paper =
            Core::FindPaperByName(FromWxString(papers_->GetStringSelection()));
        // Halves away from zero, as std::round rounds.
        width_ = static_cast<float>(std::round(paper.width * kPointsPerMillimetre));
        height_ = static_cast<float>(std::round(paper.height * kPointsPerMillimetre));
        return 0;
    }
    const float width = width_edit_->GetNumber();
    const float height = height_edit_->GetNumber();
    // Both sides are checked before either is stored, so a bad height cannot leave a new width
    // behind.
    for (const float side : {width, height}) {
        if (side < kSmallestSide || side > kLargestSide)
            return kBadSide;
    }
    // Custom sizes are not rounded, unlike papers: 8.5 inches gives 612 points, and 0.041667 gives
    // 3.000024.
    width_ = width * 72.0f;
    height_ = height * 72.0f;
    return 0;
}
