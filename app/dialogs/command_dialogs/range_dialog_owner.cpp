/*
 * Carries what the page-choosing dialogs share: the font that sets the scale of dialog units, the
 * range panel, the two buttons and the way the dialog closes. A derived constructor lays out its
 * controls with Units and AddButtons, and its OnInitDialog then calls PlaceRangeDialog. A click on
 * OK runs OnOK, which asks the virtual Accept and either shows the refusal or ends the modal loop.
 */
#include "app/dialogs/command_dialogs/range_dialog_owner.h"

#include <wx/button.h>

#include "app/dialogs/message_box/message_box.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "common/localization/localization.h"
#include "common/pagerange/page_range_parser.h"

namespace {

// Returned by Accept as a text id, so it must differ from 0, which means accepted.
constexpr uint32_t kInvalidRange = 60418;

}  // namespace

RangeDialogOwner::RangeDialogOwner(const char16_t* name, int32_t pageCount, int32_t currentPage,
                                   uint32_t templateId, uint32_t hintTextId, wxWindow* parent)
    : SkinDialog(parent, wxID_ANY, wxString()),
      PageDialog(name, pageCount, currentPage),
      templateId_(templateId),
      panel_(new PagesRangeDialog(pageCount, currentPage, hintTextId, this)) {
    // The templates are laid out in dialog units of an 8-point font.
    wxFont font = GetFont();
    // ConvertDialogToPixels scales by the window's current font, so this must come before a
    // derived constructor calls Units.
    font.SetPointSize(8);
    SetFont(font);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { EndModal(Message::kCancel); });
    SetEscapeId(wxID_CANCEL);
}

int RangeDialogOwner::ShowModal() {
    return AnswerOr([this] { return SkinDialog::ShowModal(); });
}

bool RangeDialogOwner::PlaceRangeDialog(wxWindow* parent, int x, int y, bool fullLayout,
                                        int32_t titleTextId) {
    return PlaceRangeDialog(parent, x, y, fullLayout, titleTextId, RangePanelSize::Get());
}

bool RangeDialogOwner::PlaceRangeDialog(wxWindow* parent, int x, int y, bool fullLayout,
                                        int32_t titleTextId, const RangePanelSize& size) {
    // The order matters: a second call returns before it makes the controls again. When
    // CreateControls fails, placed_ stays false and a later call may try once more.
    if (placed_ || !panel_->CreateControls())
        return false;
    placed_ = true;
    if (parent != nullptr && parent != panel_->GetParent())
        panel_->Reparent(parent);
    int height = size.fullHeight;
    if (!fullLayout) {
        panel_->MakeCompact();
        height = size.compactHeight;
    }
    panel_->SetSize(x, y, size.width, height);
    if (titleTextId != -1)
        panel_->SetGroupTitle(static_cast<uint32_t>(titleTextId));
    panel_->Show();
    return true;
}

std::vector<uint32_t> RangeDialogOwner::ToParserList(const std::vector<int32_t>& pages) {
    return std::vector<uint32_t>(pages.begin(), pages.end());
}

uint32_t RangeDialogOwner::Accept() {
    return PageRangeParser::IsValid(ToParserList(GetPageList()), false) ? 0 : kInvalidRange;
}

void RangeDialogOwner::OnOK() {
    if (const uint32_t refusal = Accept(); refusal != 0) {
        ShowRefusal(refusal);
        return;
    }
    EndModal(Message::kOk);
}

void RangeDialogOwner::ShowRefusal(uint32_t textId) {
    Message::Show(FromWxString(GetTitle()), Localization::LoadText(textId), Message::kOk,
                  Message::kIconWarning, this);
}

void RangeDialogOwner::AddButtons(const wxString& okText, const wxRect& okPlace,
                                  const wxRect& cancelPlace) {
    ok_ = new wxButton(this, wxID_OK, okText, okPlace.GetPosition(), okPlace.GetSize());
    cancel_ = new wxButton(this, wxID_CANCEL, ToWxString(Localization::LoadText(301)),
                           cancelPlace.GetPosition(), cancelPlace.GetSize());
    ok_->SetDefault();
    ok_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); });
    cancel_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(Message::kCancel); });
}

wxRect RangeDialogOwner::Units(int x, int y, int width, int height, int top) {
    // `top` is already in pixels, so it is added after the conversion; passed in as units it would
    // be scaled.
    wxRect place(ConvertDialogToPixels(wxPoint(x, y)),
                 ConvertDialogToPixels(wxSize(width, height)));
    place.y += top;
    return place;
}

// Reads the same sizes as the shorter PlaceRangeDialog, so what a derived constructor puts below
// the panel meets its lower edge.
int RangeDialogOwner::PanelHeight(bool fullLayout) {
    const RangePanelSize& size = RangePanelSize::Get();
    return fullLayout ? size.fullHeight : size.compactHeight;
}
