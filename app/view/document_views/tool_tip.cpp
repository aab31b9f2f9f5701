#include "app/view/document_views/tool_tip.h"

#include <wx/dcclient.h>
#include <wx/popupwin.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include <algorithm>

#include "app/dialogs/edit_fields/click_relay.h"
#include "platform/utf8/utf8.h"

namespace {

constexpr int kPadding = 4;
// The tip stands this far below and right of the pointer, clear of the cursor's picture.
constexpr int kPointerOffset = 16;

wxString ToolkitText(const std::u16string& text) {
    std::string utf8;
    Platform::Utf8::Encode(text, utf8);
    return wxString::FromUTF8(utf8);
}

}  // namespace

// The tip's window. Its left button presses, releases and double clicks are relayed.
class TipPopup : public wxPopupWindow {
public:
    explicit TipPopup(wxWindow* parent) : wxPopupWindow(parent, wxBORDER_SIMPLE) {
        SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK));
        SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT));
        Bind(wxEVT_PAINT, &TipPopup::OnPaint, this);
        for (const wxEventTypeTag<wxMouseEvent>& type :
             {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK}) {
            Bind(type, &TipPopup::Relay, this);
        }
    }

    void SetContent(const wxString& title, const wxString& text) {
        title_ = title;
        text_ = text;
        wxClientDC dc(this);
        wxFont bold = GetFont();
        bold.MakeBold();
        dc.SetFont(bold);
        const wxSize titleSize = title_.empty() ? wxSize(0, 0) : dc.GetMultiLineTextExtent(title_);
        dc.SetFont(GetFont());
        const wxSize textSize = dc.GetMultiLineTextExtent(text_);
        SetClientSize(std::max(titleSize.x, textSize.x) + 2 * kPadding,
                      titleSize.y + textSize.y + 2 * kPadding);
        Refresh();
    }

private:
    void OnPaint(wxPaintEvent&) {
        wxPaintDC dc(this);
        dc.SetTextForeground(GetForegroundColour());
        wxFont bold = GetFont();
        bold.MakeBold();
        int y = kPadding;
        if (!title_.empty()) {
            dc.SetFont(bold);
            dc.DrawText(title_, kPadding, y);
            y += dc.GetMultiLineTextExtent(title_).y;
        }
        dc.SetFont(GetFont());
        dc.DrawText(text_, kPadding, y);
    }

    void Relay(wxMouseEvent& event) { RelayClickBeneath(*this, event); }

    wxString title_;
    wxString text_;
};

ToolTip::ToolTip() = default;

ToolTip::~ToolTip() {
    // The tip window is the parent's child and goes with it.
}

void ToolTip::Create(wxWindow* parent) {
    parent_ = parent;
    if (parent != nullptr && popup_ == nullptr)
        popup_ = new TipPopup(parent);  // Owned by the parent window.
}

void ToolTip::Show(const RECT& rectangle, const POINT& point) {
    if (popup_ == nullptr || point.x < rectangle.left || point.x > rectangle.right ||
        point.y < rectangle.top || point.y > rectangle.bottom)
        return;
    rectangle_ = rectangle;
    popup_->SetContent(ToolkitText(title_), ToolkitText(text_));
    popup_->Position(parent_->ClientToScreen(wxPoint(point.x, point.y)),
                     wxSize(kPointerOffset, kPointerOffset));
    popup_->Show();
}

void ToolTip::Hide() {
    if (popup_ != nullptr)
        popup_->Hide();
}

bool ToolTip::IsShown() const {
    return popup_ != nullptr && popup_->IsShown();
}

void ToolTip::OnParentMouseMove(const POINT& point) {
    if (IsShown() && (point.x < rectangle_.left || point.x > rectangle_.right ||
                      point.y < rectangle_.top || point.y > rectangle_.bottom))
        Hide();
}

wxWindow* ToolTip::GetWindow() const {
    return popup_;
}
