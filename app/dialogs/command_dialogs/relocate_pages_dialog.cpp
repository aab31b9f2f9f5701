/*
 * Asks for the pages to move and turns a page number and a before/after choice into one index, the
 * page after which they go. The constructor lays out the controls below the space of the compact
 * panel, and OnInitDialog places that panel and fills in the starting values. On OK the inherited
 * OnOK calls Accept, which runs the base check of the list first and writes target_ once its own
 * checks have passed too.
 */
#include "app/dialogs/command_dialogs/relocate_pages_dialog.h"

#include <wx/choice.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <charconv>
#include <string>

#include "app/dialogs/skin_dialog/wx_strings.h"
#include "common/localization/localization.h"
#include "common/pagerange/page_range_parser.h"

namespace {

constexpr uint32_t kTemplate = 4000;
constexpr uint32_t kHint = 60434;
constexpr uint32_t kMove = 2376;
constexpr uint32_t kFrom = 44;
constexpr uint32_t kTo = 4006;
constexpr uint32_t kLocation = 214;
constexpr uint32_t kBefore = 210;
constexpr uint32_t kAfter = 209;
constexpr uint32_t kPage = 45;
constexpr uint32_t kBadLocation = 4007;
constexpr uint32_t kTargetMoved = 2593;
constexpr int kToGroup = 4003;
constexpr int kLocationLabel = 4004;
constexpr int kPageLabel = 4005;

}  // namespace

RelocatePagesDialog::RelocatePagesDialog(int32_t pageCount, int32_t currentPage, wxWindow* parent)
    : RangeDialogOwner(u"RelocatePagesDialog", pageCount, currentPage, kTemplate, kHint, parent) {
    // Template 4000: the compact panel, the "To" group under it, then the buttons.
    const int top = PanelHeight(false);
    new wxStaticBox(this, kToGroup, ToWxString(Localization::LoadText(kTo)),
                    Units(3, 0, 178, 30, top).GetPosition(), Units(3, 0, 178, 30).GetSize());
    new wxStaticText(this, kLocationLabel, ToWxString(Localization::LoadText(kLocation) + u":"),
                     Units(10, 13, 38, 10, top).GetPosition(), Units(10, 13, 38, 10).GetSize());
    placement_ = new wxChoice(this, kPlacement, Units(50, 11, 50, 14, top).GetPosition(),
                              Units(50, 11, 50, 14).GetSize());
    new wxStaticText(this, kPageLabel, ToWxString(Localization::LoadTextCaption(kPage)),
                     Units(106, 13, 24, 10, top).GetPosition(), Units(106, 13, 24, 10).GetSize());
    // The validator filters what is typed down to digits; the range is left to ReadTarget.
    pageEdit_ =
        new wxTextCtrl(this, kPageEdit, wxString(), Units(132, 11, 44, 13, top).GetPosition(),
                       Units(132, 11, 44, 13).GetSize(), 0, wxTextValidator(wxFILTER_DIGITS));
    AddButtons(ToWxString(Localization::LoadTextCaption(kMove)), Units(76, 36, 50, 14, top),
               Units(130, 36, 50, 14, top));
    // The buttons end at unit 50 (36 + 14), which leaves a margin of 7 below them.
    SetClientSize(RangePanelSize::Get().width, top + Units(0, 0, 0, 57).GetHeight());
}

bool RelocatePagesDialog::OnInitDialog() {
    if (!SkinDialog::OnInitDialog())
        return false;
    PlaceRangeDialog(this, 0, 0, false, kFrom);
    FillPlacementList();
    pageEdit_->ChangeValue("1");
    // Seven digits give at most 9999999, which fits an int32_t.
    pageEdit_->SetMaxLength(7);
    SetTitle(ToWxString(Localization::LoadTextCaption(kMove)));
    UpdateDialogFont();
    return true;
}

void RelocatePagesDialog::FillPlacementList() {
    placement_->Clear();
    placement_->Append(ToWxString(Localization::LoadText(kBefore)));
    placement_->Append(ToWxString(Localization::LoadText(kAfter)));
    // Accept reads position 0 as "before", so the two texts must keep this order.
    placement_->SetSelection(0);
}

bool RelocatePagesDialog::ReadTarget(int32_t& number) const {
    const std::string text = pageEdit_->GetValue().utf8_string();
    const char* end = text.data() + text.size();
    // An empty text or a number too large sets `error`, and "12a" stops short of `end`; each makes
    // the result false.
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    return error == std::errc() && stop == end && number >= 1 && number <= GetPageCount();
}

uint32_t RelocatePagesDialog::Accept() {
    if (const uint32_t refusal = RangeDialogOwner::Accept(); refusal != 0)
        return refusal;
    int32_t number = 0;
    if (!ReadTarget(number))
        return kBadLocation;
    // The edit counts pages from 1 and the list from 0: number 5 is refused when the list holds 4.
    if (PageRangeParser::Contains(ToParserList(GetPageList()), static_cast<uint32_t>(number - 1)))
        return kTargetMoved;
    // For number 5, "after" gives 4 and "before" gives 3; "before" page 1 gives -1.
    target_ = number - 1;
    if (placement_->GetSelection() == 0)
        --target_;
    return 0;
}
