/*
 * Asks for four margins in inches and gives them in points, for the pages chosen in the range
 * panel. The constructor builds the fields and their arrows, and OnInitDialog sets the fields to
 * 0. The arrows change a field through OnMarginSpin, and Accept reads all four fields, measures
 * them against every listed page found in the document and only then stores them. One order, left,
 * top, right, bottom, runs through `edits_`, `margins_` and Accept and has to stay the same in all
 * three.
 */
#include "app/dialogs/command_dialogs/page_margin_setup_dialog.h"

#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <algorithm>
#include <charconv>

#include "app/dialogs/command_dialogs/up_down_arrows.h"
#include "app/dialogs/edit_fields/numeric_float_edit.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "common/localization/localization.h"
#include "engine/base/geometry/size.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"

namespace {

constexpr uint32_t kTemplate = 9200;
constexpr uint32_t kHint = 60434;
constexpr uint32_t kTitle = 2605;
constexpr uint32_t kMarginText = 202;
// Accept returns this as its refusal, so it must differ from 0, which means accepted.
constexpr uint32_t kDoesNotFit = 2611;

}  // namespace

PageMarginSetupDialog::PageMarginSetupDialog(int32_t pageCount, int32_t currentPage,
                                             Core::Document* document, wxWindow* parent)
    : RangeDialogOwner(u"PageMarginSetupDialog", pageCount, currentPage, kTemplate, kHint, parent),
      document_(document) {
    // Template 9200: the full panel, under it the "Margin" group with left and right in the
    // first row, top and bottom in the second, then OK and Cancel.
    const int top = PanelHeight(true);
    // Here y = 0 is the lower edge of the range panel, so the rows below keep the template's own
    // small numbers.
    auto at = [&](int x, int y, int width, int height) { return Units(x, y, width, height, top); };
    const wxRect group = at(3, 0, 178, 48);
    new wxStaticBox(this, 9213, ToWxString(Localization::LoadText(kMarginText)),
                    group.GetPosition(), group.GetSize());
    const struct {
        int labelId;
        uint32_t text;
        int editId;
        int spinId;
        int x, y;
        size_t slot;  // Left, top, right, bottom.
    } margins[] = {
        {9201, 205, kLeftEdit, 9209, 8, 13, 0},
        {9202, 206, kRightEdit, 9210, 94, 13, 2},
        {9203, 203, kTopEdit, 9211, 8, 30, 1},
        {9204, 204, kBottomEdit, 9212, 94, 30, 3},
    };
    // The rows are written in the order left, right, top, bottom, which is also the order the
    // controls are created in; `slot` puts each field at its place in `edits_`, so the right
    // field, created second, goes to slot 2.
    for (const auto& margin : margins) {
        const wxRect label = at(margin.x, margin.y + 2, 30, 10);
        new wxStaticText(this, margin.labelId, ToWxString(Localization::LoadText(margin.text)),
                         label.GetPosition(), label.GetSize());
        const wxRect edit = at(margin.x + 31, margin.y, 30, 13);
        auto* field = new NumericFloatEdit(this, margin.editId, wxString(), edit.GetPosition(),
                                           edit.GetSize());
        edits_[margin.slot] = field;
        const wxRect spin = at(margin.x + 62, margin.y, 10, 13);
        auto* arrows = new UpDownArrows(this, margin.spinId, spin.GetPosition(), spin.GetSize());
        // The arrows only step the field; their own position never runs into an end.
        arrows->SetRange(-1000000, 1000000);
        arrows->SetValue(0);
        // Both handlers capture the field by value as a pointer; a reference to the loop's local
        // would dangle once the constructor returns.
        arrows->Bind(wxEVT_SPIN_UP, [this, field](wxSpinEvent&) { OnMarginSpin(field, -1); });
        arrows->Bind(wxEVT_SPIN_DOWN, [this, field](wxSpinEvent&) { OnMarginSpin(field, 1); });
        const wxRect mark = at(margin.x + 74, margin.y + 2, 5, 10);
        new wxStaticText(this, wxID_ANY, "\"", mark.GetPosition(), mark.GetSize());
    }
    AddButtons(ToWxString(Localization::LoadTextCaption(300)), at(76, 54, 50, 14),
               at(130, 54, 50, 14));
    SetClientSize(RangePanelSize::Get().width, top + Units(0, 0, 0, 74).height);
}

bool PageMarginSetupDialog::OnInitDialog() {
    if (!SkinDialog::OnInitDialog())
        return false;
    PlaceRangeDialog(this, 0, 0, true, -1);
    for (NumericFloatEdit* edit : edits_)
        edit->ChangeValue("0");
    SetTitle(ToWxString(Localization::LoadTextCaption(kTitle)));
    UpdateDialogFont();
    return true;
}

// Gives nullptr for an id that is not one of the four fields, such as kLeftSpin.
NumericFloatEdit* PageMarginSetupDialog::GetEdit(int id) const {
    for (NumericFloatEdit* edit : edits_) {
        if (edit != nullptr && edit->GetId() == id)
            return edit;
    }
    return nullptr;
}

std::string PageMarginSetupDialog::FormatMargin(float value) {
    char text[32];
    // to_chars writes no terminating zero, so the string is built from the range up to `end`. Six
    // digits hide the rounding of float steps: 1.10000002 is written as "1.1".
    const auto [end, error] =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
    return error == std::errc() ? std::string(text, end) : std::string("0");
}

void PageMarginSetupDialog::OnMarginSpin(NumericFloatEdit* edit, int delta) {
    // The sign is turned round here: from 0.5, up (-1) gives 0.6 and down (1) gives 0.4. Down from
    // 0 would give -0.1 and is held at 0.
    const float value = std::max(0.0f, edit->GetNumber() + static_cast<float>(delta) * -0.1f);
    edit->SetValue(FormatMargin(value));
}

// The base check comes first because the fit test below relies on the page list it accepts.
uint32_t PageMarginSetupDialog::Accept() {
    if (const uint32_t refusal = RangeDialogOwner::Accept(); refusal != 0)
        return refusal;
    std::array<float, 4> margins{};
    // 72 points to the inch: 0.5 becomes 36.
    for (size_t i = 0; i < margins.size(); ++i)
        margins[i] = edits_[i]->GetNumber() * 72.0f;
    const float left = margins[0];
    const float top = margins[1];
    const float right = margins[2];
    const float bottom = margins[3];
    if (document_ != nullptr) {
        for (const int32_t index : GetPageList()) {
            Core::Page* page = index >= 0 && index < document_->GetPageCount()
                                   ? document_->GetPage(index)
                                   : nullptr;
            if (page == nullptr)
                continue;
            const Math::Size box = page->GetCropBoxSize();
            // At least one point must remain each way. On a page 612 points wide, left and right
            // together may take 611; at 612 the test is 612 < 613 and the margins are refused.
            if (box.width < left + right + 1.0f || box.height < top + bottom + 1.0f)
                return kDoesNotFit;
        }
    }
    // Stored only after the last page has passed, so a refusal leaves the earlier margins
    // untouched.
    margins_ = margins;
    return 0;
}
