#include "app/view/document_views/tool_tip.h"

#include <wx/dcclient.h>
#include <wx/modalhook.h>
#include <wx/popupwin.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include <wx/timer.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <functional>

#include "app/dialogs/edit_fields/click_relay.h"
#include "platform/utf8/utf8.h"

namespace {

constexpr int kPadding = 4;
// The tip stands this far below and right of the pointer, clear of the cursor's picture.
constexpr int kPointerOffset = 16;
// How often a shown tip checks whether it still belongs on the screen.
constexpr int kWatchMilliseconds = 100;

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
        Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            if (check_)
                check_();
        });
    }

    // The check runs while the tip shows, until StopWatching.
    void StartWatching(std::function<void()> check) {
        check_ = std::move(check);
        watch_.Start(kWatchMilliseconds);
    }
    void StopWatching() {
        watch_.Stop();
        check_ = nullptr;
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
    wxTimer watch_{this};
    std::function<void()> check_;
};

// A modal dialog opening anywhere in the program takes the tip away before it shows.
class TipDialogWatch final : public wxModalDialogHook {
public:
    explicit TipDialogWatch(ToolTip& tip) : tip_(tip) { Register(); }

protected:
    int Enter(wxDialog* /*dialog*/) override {
        tip_.Hide();
        return wxID_NONE;
    }

private:
    ToolTip& tip_;
};

ToolTip::ToolTip() = default;

ToolTip::~ToolTip() {
    // The tip window is the parent's child and goes with it.
}

void ToolTip::Create(wxWindow* parent) {
    parent_ = parent;
    if (parent != nullptr && popup_ == nullptr) {
        popup_ = new TipPopup(parent);  // Owned by the parent window.
        dialogWatch_ = std::make_unique<TipDialogWatch>(*this);
    }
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
    // The view hears no motion once the pointer is off it, its tab is left or a dialog takes
    // the input, so the tip looks for itself whether it still belongs.
    popup_->StartWatching([this] {
        if (!Belongs())
            Hide();
    });
}

void ToolTip::Hide() {
    if (popup_ != nullptr) {
        popup_->StopWatching();
        popup_->Hide();
    }
}

bool ToolTip::Belongs() const {
    if (popup_ == nullptr || !parent_->IsShownOnScreen())
        return false;
    const wxWindow* top = wxGetTopLevelParent(parent_);
    // A modal dialog disables the frame under it.
    if (top == nullptr || !top->IsEnabled())
        return false;
    const wxPoint pointer = wxGetMousePosition();
    // Over the tip the pointer may be about to click through it.
    if (popup_->GetScreenRect().Contains(pointer))
        return true;
    if (!parent_->GetScreenRect().Contains(pointer))
        return false;
    const wxPoint client = parent_->ScreenToClient(pointer);
    return client.x >= rectangle_.left && client.x <= rectangle_.right &&
           client.y >= rectangle_.top && client.y <= rectangle_.bottom;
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
