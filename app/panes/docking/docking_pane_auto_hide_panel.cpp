#include "app/panes/docking/docking_pane_auto_hide_panel.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/event.h>
#include <wx/eventfilter.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/weakref.h>

#include "common/localization/localization.h"
#include "platform/utf8/utf8.h"

namespace {

constexpr int kTabGap = 2;
constexpr int kTabPadding = 8;
constexpr int kIconSize = 16;
constexpr int kSlideWidth = 200;
constexpr int kSlideHeight = 170;

// Moves the host into the parent as its one expanding child.
void Adopt(wxWindow* host, wxWindow* parent) {
    if (host == nullptr || parent == nullptr)
        return;
    if (wxSizer* old = host->GetContainingSizer())
        old->Detach(host);
    if (host->GetParent() != parent)
        host->Reparent(parent);
    if (parent->GetSizer() == nullptr)
        parent->SetSizer(new wxBoxSizer(wxVERTICAL));
    parent->GetSizer()->Add(host, 1, wxEXPAND);
    host->Show();
    parent->Layout();
}

}  // namespace

// The slid-out pane over the document area: its caption with the pin that docks it, then the
// pane's host.
class DockingPaneAutoHidePanel::SlideWindow : public wxPanel {
public:
    explicit SlideWindow(wxWindow* frame)
        : wxPanel(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                  wxBORDER_SIMPLE | wxTAB_TRAVERSAL | wxCLIP_CHILDREN) {
        // The window lies over the docked panes beside the strip. The toolkit draws siblings in
        // turn, so a pane window that paints no background of its own (a panel around a hidden
        // list) would show the docked pane beneath: this window paints its own face first.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(this);
            dc.SetBackground(wxBrush(GetBackgroundColour()));
            dc.Clear();
        });
        SetSizer(new wxBoxSizer(wxVERTICAL));
        auto* caption = new wxPanel(this);
        caption->SetBackgroundColour(wxColour(0xD5, 0xE4, 0xF2));
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        title_ = new wxStaticText(caption, wxID_ANY, wxString());
        title_->SetFont(title_->GetFont().Bold());
        pin_ = new wxButton(caption, wxID_ANY, wxS("\u2193"), wxDefaultPosition, wxSize(22, 20),
                            wxBU_EXACTFIT | wxBORDER_NONE);
        row->Add(title_, 1, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
        row->Add(pin_, 0, wxALIGN_CENTER_VERTICAL);
        caption->SetSizer(row);
        GetSizer()->Add(caption, 0, wxEXPAND);
        Hide();
    }

    void Hold(int paneId) {
        paneId_ = paneId;
        PaneManager& panes = PaneManager::Instance();
        title_->SetLabel(panes.GetPaneTitle(paneId));
        {
            std::string dock;
            Platform::Utf8::Encode(Localization::LoadText(PaneManager::kDockText), dock);
            pin_->SetToolTip(wxString::FromUTF8(dock));
        }
        pin_->Unbind(wxEVT_BUTTON, &SlideWindow::OnPin, this);
        pin_->Bind(wxEVT_BUTTON, &SlideWindow::OnPin, this);
        Adopt(panes.GetPaneWindow(paneId), this);
    }
    // The host goes back to its pane's frame in the layout.
    void Release() {
        if (paneId_ == 0)
            return;
        PaneManager& panes = PaneManager::Instance();
        if (wxWindow* host = panes.GetPaneWindow(paneId_);
            host != nullptr && host->GetParent() == this)
            Adopt(host, panes.GetPaneFrame(paneId_));
        paneId_ = 0;
    }
    int GetPane() const noexcept { return paneId_; }

private:
    void OnPin(wxCommandEvent&) {
        const int pane = paneId_;
        // The dock outlives this window's part in it: it runs after the click ends.
        CallAfter([pane] { PaneManager::Instance().DockPane(pane); });
    }

    wxStaticText* title_ = nullptr;
    wxButton* pin_ = nullptr;
    int paneId_ = 0;
};

// While a pane is slid out: the focus or a press going outside it and its strip collapses it.
class DockingPaneAutoHidePanel::OutsideWatcher : public wxEventFilter {
public:
    explicit OutsideWatcher(DockingPaneAutoHidePanel* panel) : panel_(panel) {
        wxEvtHandler::AddFilter(this);
    }
    ~OutsideWatcher() override { wxEvtHandler::RemoveFilter(this); }

    int FilterEvent(wxEvent& event) override {
        const wxEventType type = event.GetEventType();
        if (type != wxEVT_SET_FOCUS && type != wxEVT_LEFT_DOWN && type != wxEVT_RIGHT_DOWN &&
            type != wxEVT_MIDDLE_DOWN)
            return Event_Skip;
        auto* window = wxDynamicCast(event.GetEventObject(), wxWindow);
        if (window == panel_)
            return Event_Skip;
        // Collapsing reparents windows: it waits until the event is through.
        wxWeakRef<DockingPaneAutoHidePanel> panel(panel_);
        wxWeakRef<wxWindow> target(window);
        panel_->CallAfter([panel, target] {
            if (panel)
                panel->OnFocusMovedTo(target.get());
        });
        return Event_Skip;
    }

private:
    DockingPaneAutoHidePanel* panel_;
};

DockingPaneAutoHidePanel::DockingPaneAutoHidePanel(wxWindow* frame, PaneManager::Side side,
                                                   DeferredActionSink sink)
    : wxWindow(frame, wxID_ANY, wxDefaultPosition, wxSize(kThickness, kThickness),
               wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE | wxWANTS_CHARS),
      side_(side),
      sink_(std::move(sink)) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetCanFocus(true);
    SetTabFontFace(GetFont().GetFaceName());
    Bind(wxEVT_PAINT, &DockingPaneAutoHidePanel::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &DockingPaneAutoHidePanel::OnLeftDown, this);
    // A quick second click comes as a double click: it is a second click all the same.
    Bind(wxEVT_LEFT_DCLICK, &DockingPaneAutoHidePanel::OnLeftDown, this);
    Bind(wxEVT_MOTION, &DockingPaneAutoHidePanel::OnMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, &DockingPaneAutoHidePanel::OnLeave, this);
    // The frame's resize moves the slid-out pane with the strip.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        if (slid_ != 0)
            PlaceSlideWindow();
    });
    Bind(wxEVT_MOVE, [this](wxMoveEvent& event) {
        event.Skip();
        if (slid_ != 0)
            PlaceSlideWindow();
    });
}

wxWindow* DockingPaneAutoHidePanel::GetSlideWindow() const noexcept {
    return slide_;
}

DockingPaneAutoHidePanel::~DockingPaneAutoHidePanel() {
    watcher_.reset();
    // With the frame going, the slid-out window and the pane go with it as they are.
    if (slide_ != nullptr && !GetParent()->IsBeingDeleted())
        slide_->Release();
}

int DockingPaneAutoHidePanel::VerticalFontHeight(int height) noexcept {
    return height >= -10 && height <= -1 ? -11 : height;
}

void DockingPaneAutoHidePanel::SetTabFontFace(const wxString& face) {
    wxFont font = GetFont();
    if (!font.IsOk())
        font = *wxNORMAL_FONT;
    // A face this system lacks would leave no font at all: the default face stays then.
    if (wxFont faced = font; !face.empty() && faced.SetFaceName(face.Left(31)) && faced.IsOk())
        font = faced;
    font.SetWeight(wxFONTWEIGHT_NORMAL);
    tabFont_ = font;
    // A vertical tab needs at least an 11-pixel character height to stay legible.
    verticalFont_ = font;
    const int height = -font.GetPixelSize().GetHeight();
    if (VerticalFontHeight(height) != height)
        verticalFont_.SetPixelSize(wxSize(0, -VerticalFontHeight(height)));
    Refresh();
}

void DockingPaneAutoHidePanel::SetPanes(std::vector<int> panes) {
    if (slid_ != 0 && std::find(panes.begin(), panes.end(), slid_) == panes.end())
        Collapse();
    panes_ = std::move(panes);
    if (appearance_.GetMarkedPane() != 0 &&
        std::find(panes_.begin(), panes_.end(), appearance_.GetMarkedPane()) == panes_.end())
        appearance_.SetMarkedPane(0);
    hot_ = 0;
    // The strip is as long as its tabs across the edge, no more.
    Refresh();
}

int DockingPaneAutoHidePanel::TabLength(int paneId) const {
    wxClientDC dc(const_cast<DockingPaneAutoHidePanel*>(this));
    dc.SetFont(tabFont_);
    const wxSize text = dc.GetTextExtent(PaneManager::Instance().GetPaneTitle(paneId));
    const bool icon = PaneManager::Instance().GetPaneIcon(paneId) != nullptr;
    return text.GetWidth() + 2 * kTabPadding + (icon ? kIconSize + 4 : 0);
}

wxRect DockingPaneAutoHidePanel::GetTabRect(int paneId) const {
    int offset = kTabGap;
    for (int pane : panes_) {
        const int length = TabLength(pane);
        if (pane == paneId) {
            if (IsVertical())
                return wxRect(1, offset, kThickness - 2, length);
            return wxRect(offset, 1, length, kThickness - 2);
        }
        offset += length + kTabGap;
    }
    return wxRect();
}

int DockingPaneAutoHidePanel::HitTest(const wxPoint& point) const {
    for (int pane : panes_) {
        if (GetTabRect(pane).Contains(point))
            return pane;
    }
    return 0;
}

void DockingPaneAutoHidePanel::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(wxColour(0xBF, 0xDB, 0xFF)));
    dc.Clear();
    PaneManager& manager = PaneManager::Instance();
    for (int pane : panes_) {
        const wxRect rect = GetTabRect(pane);
        const int state = appearance_.GetFaceState(pane, false, false, pane == hot_, false);
        AppearanceSetPropertyPage2007::DrawButtonFace(dc, rect, state);
        const wxString title = manager.GetPaneTitle(pane);
        dc.SetTextForeground(wxColour(0x15, 0x42, 0x8B));
        int along = kTabPadding;
        if (const wxBitmap* icon = manager.GetPaneIcon(pane); icon != nullptr && icon->IsOk()) {
            if (IsVertical())
                dc.DrawBitmap(*icon, rect.x + (rect.width - kIconSize) / 2, rect.y + along, true);
            else
                dc.DrawBitmap(*icon, rect.x + along, rect.y + (rect.height - kIconSize) / 2, true);
            along += kIconSize + 4;
        }
        if (IsVertical()) {
            // The text runs downwards, its top towards the strip's outer side.
            dc.SetFont(verticalFont_);
            const wxSize extent = dc.GetTextExtent(title);
            dc.DrawRotatedText(title, rect.GetRight() - (rect.width - extent.GetHeight()) / 2,
                               rect.y + along, 270.0);
        } else {
            dc.SetFont(tabFont_);
            const wxSize extent = dc.GetTextExtent(title);
            dc.DrawText(title, rect.x + along, rect.y + (rect.height - extent.GetHeight()) / 2);
        }
    }
}

void DockingPaneAutoHidePanel::OnMotion(wxMouseEvent& event) {
    event.Skip();
    // Hot tracking only: hovering never opens a pane.
    const int hot = HitTest(event.GetPosition());
    if (hot != hot_) {
        hot_ = hot;
        Refresh();
    }
}

void DockingPaneAutoHidePanel::OnLeave(wxMouseEvent& event) {
    event.Skip();
    if (hot_ != 0) {
        hot_ = 0;
        Refresh();
    }
}

void DockingPaneAutoHidePanel::OnLeftDown(wxMouseEvent& event) {
    const int pane = HitTest(event.GetPosition());
    if (pane == 0)
        return;
    if (slid_ == pane) {
        appearance_.SetMarkedPane(0);
        Collapse();
        return;
    }
    SlideOut(pane, true);
}

bool DockingPaneAutoHidePanel::SlideOut(int paneId, bool focus) {
    if (std::find(panes_.begin(), panes_.end(), paneId) == panes_.end())
        return false;
    if (slid_ != 0 && slid_ != paneId)
        Collapse();
    appearance_.SetMarkedPane(paneId);
    if (slide_ == nullptr)
        slide_ = new SlideWindow(GetParent());
    PaneManager::Instance().AttachView(paneId);
    slide_->Hold(paneId);
    slid_ = paneId;
    PlaceSlideWindow();
    slide_->Show();
    slide_->Raise();
    Refresh();
    if (focus) {
        // The strip holds the focus so that its loss, or any press outside, collapses the pane.
        SetFocus();
        watcher_ = std::make_unique<OutsideWatcher>(this);
        if (sink_) {
            AppearanceSetPropertyPage2007* appearance = &appearance_;
            wxWeakRef<DockingPaneAutoHidePanel> self(this);
            sink_([self, appearance] {
                if (self)
                    appearance->SetMarkedPane(0);
            });
        }
    } else {
        watcher_ = std::make_unique<OutsideWatcher>(this);
    }
    return true;
}

void DockingPaneAutoHidePanel::Collapse() {
    if (slid_ == 0)
        return;
    watcher_.reset();
    appearance_.SetMarkedPane(0);
    slid_ = 0;
    if (slide_ != nullptr) {
        slide_->Hide();
        slide_->Release();
    }
    Refresh();
    PaneManager::Instance().RunDeferredAction();
}

bool DockingPaneAutoHidePanel::IsInsidePane(const wxWindow* window) const {
    for (const wxWindow* at = window; at != nullptr; at = at->GetParent()) {
        if (at == slide_)
            return true;
    }
    return false;
}

void DockingPaneAutoHidePanel::OnFocusMovedTo(wxWindow* window) {
    if (slid_ == 0 || window == this || IsInsidePane(window))
        return;
    Collapse();
}

void DockingPaneAutoHidePanel::PlaceSlideWindow() {
    if (slide_ == nullptr)
        return;
    const wxRect strip = GetRect();
    const PaneManager::Definition* definition = PaneManager::FindDefinition(slid_);
    const int width =
        definition != nullptr ? PaneManager::Instance().GetPaneWidth(slid_) : kSlideWidth;
    const int height = definition != nullptr ? definition->height : kSlideHeight;
    wxRect place;
    switch (side_) {
        case PaneManager::Side::Left:
            place = wxRect(strip.GetRight() + 1, strip.y, width, strip.height);
            break;
        case PaneManager::Side::Right:
            place = wxRect(strip.x - width, strip.y, width, strip.height);
            break;
        case PaneManager::Side::Bottom:
            place = wxRect(strip.x, strip.y - height, strip.width, height);
            break;
        case PaneManager::Side::Top:
            place = wxRect(strip.x, strip.GetBottom() + 1, strip.width, height);
            break;
    }
    slide_->SetSize(place);
    slide_->Layout();
}
