/*
 * Asks for the style, position and first number of the page numbers to put on the chosen pages.
 * Both lists show names taken from maps, and Accept turns the selected name back into its value
 * through the same map. The start field and its arrows follow each other: an arrow writes into the
 * field, the field's text event runs OnStartChange, and that corrects the text or moves the arrows
 * to it. Accept reads the controls into the settings once the page list has passed.
 */
#include "app/dialogs/command_dialogs/page_number_dialog.h"

#include <wx/choice.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <charconv>
#include <limits>
#include <vector>

#include "app/dialogs/command_dialogs/list_order.h"
#include "app/dialogs/command_dialogs/up_down_arrows.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "common/localization/localization.h"

namespace {

constexpr uint32_t kTemplate = 9300;
constexpr uint32_t kHint = 60434;
constexpr uint32_t kTitle = 9300;
constexpr uint32_t kFormat = 9305;
constexpr uint32_t kNumberFormat = 9306;
constexpr uint32_t kStartAt = 9307;
constexpr uint32_t kPosition = 9308;
// OnStartChange writes this limit out as the text "65535"; the two have to change together.
constexpr int32_t kLargestStart = 65535;

// Fills the list in list order and selects the entry at the index.
void Fill(wxChoice* list, const std::map<std::u16string, int32_t>& names, int selected) {
    std::vector<std::u16string> ordered;
    for (const auto& entry : names)
        ordered.push_back(entry.first);
    // Emptied first, so that initialising the dialog again does not double the entries.
    list->Clear();
    for (const std::u16string& name : InListOrder(std::move(ordered)))
        list->Append(ToWxString(name));
    // `selected` is a place in the displayed order, not a value from the map. An index past the
    // end selects nothing.
    if (selected < static_cast<int>(list->GetCount()))
        list->SetSelection(selected);
}

// Looks the value up by the displayed name, so the order of the list does not matter. With nothing
// selected the lookup fails and gives 0.
int32_t ValueOf(const std::map<std::u16string, int32_t>& names, const wxChoice* list) {
    const auto found = names.find(FromWxString(list->GetStringSelection()));
    return found != names.end() ? found->second : 0;
}

}  // namespace

std::map<std::u16string, int32_t> PageNumberDialog::StyleNames() {
    return {{u"1, 2, 3...", 0}, {u"-1-, -2-, -3-...", 1}, {u"1 of n", 2},
            {u"1/n", 3},        {u"Page 1", 4},           {u"Page 1 of n", 5}};
}

// The value is twice the horizontal place (left 0, right 1, centre 2) plus 1 for the bottom, so
// centre and bottom give 5. The names are the keys, so two positions whose translations came out
// the same would merge into one entry.
std::map<std::u16string, int32_t> PageNumberDialog::PositionNames() {
    // Horizontal then vertical text: left 205, right 206, centre 60436; top 203, bottom 204.
    const auto name = [](uint32_t horizontal, uint32_t vertical) {
        return Localization::LoadText(horizontal) + Localization::LoadText(vertical);
    };
    return {{name(205, 203), 0}, {name(205, 204), 1},   {name(206, 203), 2},
            {name(206, 204), 3}, {name(60436, 203), 4}, {name(60436, 204), 5}};
}

PageNumberDialog::PageNumberDialog(int32_t pageCount, int32_t currentPage, DocumentView* view,
                                   wxWindow* parent)
    : RangeDialogOwner(u"PageNumberDialog", pageCount, currentPage, kTemplate, kHint, parent),
      view_(view),
      styleMap_(StyleNames()),
      positionMap_(PositionNames()) {
    // Template 9300: the full panel, under it the "Format" group, then OK and Cancel.
    const int top = PanelHeight(true);
    auto at = [&](int x, int y, int width, int height) { return Units(x, y, width, height, top); };
    const wxRect group = at(3, 0, 178, 64);
    new wxStaticBox(this, 9305, ToWxString(Localization::LoadText(kFormat)), group.GetPosition(),
                    group.GetSize());
    const wxRect formatLabel = at(10, 13, 60, 10);
    new wxStaticText(this, 9306, ToWxString(Localization::LoadText(kNumberFormat)),
                     formatLabel.GetPosition(), formatLabel.GetSize());
    const wxRect styles = at(72, 11, 102, 14);
    styles_ = new wxChoice(this, kStyleList, styles.GetPosition(), styles.GetSize());
    const wxRect startLabel = at(10, 30, 60, 10);
    new wxStaticText(this, 9307, ToWxString(Localization::LoadText(kStartAt)),
                     startLabel.GetPosition(), startLabel.GetSize());
    const wxRect start = at(72, 28, 50, 13);
    start_ = new wxTextCtrl(this, kStartEdit, wxString(), start.GetPosition(), start.GetSize(), 0,
                            wxTextValidator(wxFILTER_DIGITS));
    const wxRect spin = at(123, 28, 10, 13);
    spin_ = new UpDownArrows(this, kStartSpin, spin.GetPosition(), spin.GetSize());
    const wxRect positionLabel = at(10, 47, 60, 10);
    new wxStaticText(this, 9308, ToWxString(Localization::LoadText(kPosition)),
                     positionLabel.GetPosition(), positionLabel.GetSize());
    const wxRect positions = at(72, 45, 102, 14);
    positions_ = new wxChoice(this, kPositionList, positions.GetPosition(), positions.GetSize());
    // The up-down control writes its position into the field, as a buddy does.
    spin_->Bind(wxEVT_SPIN, [this](wxSpinEvent& event) {
        // SetValue sends a text event, so OnStartChange checks each step too. Down from 1 writes
        // "0", which is put back to "1"; up from 65535 writes "65536", which is put back to
        // "65535".
        start_->SetValue(wxString::Format("%d", event.GetPosition()));
    });
    start_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnStartChange(); });
    AddButtons(ToWxString(Localization::LoadTextCaption(300)), at(76, 70, 50, 14),
               at(130, 70, 50, 14));
    SetClientSize(RangePanelSize::Get().width, top + Units(0, 0, 0, 90).height);
}

bool PageNumberDialog::OnInitDialog() {
    if (!SkinDialog::OnInitDialog())
        return false;
    SetTitle(ToWxString(Localization::LoadTextCaption(kTitle)));
    Fill(styles_, styleMap_, 1);
    // ChangeValue sends no text event, so OnStartChange does not run and the arrows are set to 1
    // by hand below.
    start_->ChangeValue("1");
    // Wider than the numbers allowed at both ends; the limits are kept by OnStartChange, not by
    // the arrows.
    spin_->SetRange(0, std::numeric_limits<int32_t>::max());
    spin_->SetValue(1);
    Fill(positions_, positionMap_, 4);
    UpdateDialogFont();
    PlaceRangeDialog(this, 0, 0, true, -1);
    return true;
}

// The whole text must be a number: an empty field, "0" and "12a" all become "1", and "70000"
// becomes "65535". "007" is taken as 7 and left as typed.
void PageNumberDialog::OnStartChange() {
    const std::string text = start_->GetValue().utf8_string();
    int32_t number = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    wxString replacement;
    if (error != std::errc() || stop != end || number < 1)
        replacement = "1";
    else if (number > kLargestStart)
        replacement = "65535";
    if (!replacement.empty() && replacement != start_->GetValue()) {
        // The change comes back here and then holds.
        start_->SetValue(replacement);
        return;
    }
    spin_->SetValue(number);
}

uint32_t PageNumberDialog::Accept() {
    if (const uint32_t refusal = RangeDialogOwner::Accept(); refusal != 0)
        return refusal;
    // Read only after the page list has passed, so a refusal keeps the earlier settings.
    settings_.format = ValueOf(styleMap_, styles_);
    settings_.position = ValueOf(positionMap_, positions_);
    // The leading digits; 0 without any.
    const std::string text = start_->GetValue().utf8_string();
    // from_chars leaves its target alone when it fails, so the zero has to be here beforehand.
    int32_t start = 0;
    std::from_chars(text.data(), text.data() + text.size(), start);
    settings_.start = start;
    return 0;
}
