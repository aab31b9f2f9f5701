#include "app/ribbon/bar/quick_access_bar.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/settings.h>

#include "app/commands/actions/action_registry.h"
#include "app/shell/ui_images/command_images.h"

namespace {

constexpr int kPadding = 3;
constexpr int kButton = QuickAccessBar::kImageSize + 2 * kPadding;

}  // namespace

QuickAccessBar::QuickAccessBar(wxWindow* parent, bool withAppButton, const CommandImages& images)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE),
      withAppButton_(withAppButton),
      images_(images) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &QuickAccessBar::OnPaint, this);
    Bind(wxEVT_LEFT_UP, &QuickAccessBar::OnLeftUp, this);
    Bind(wxEVT_MOTION, &QuickAccessBar::OnMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent&) {
        hot_ = kNone;
        Refresh();
    });
}

QuickAccessBar::~QuickAccessBar() {
    controls_.clear();
}

void QuickAccessBar::SetCommands(const std::vector<uint32_t>& commands) {
    controls_.clear();
    for (uint32_t command : commands) {
        ActionSlot* slot = ActionRegistry::Instance().Find(command);
        auto control = std::make_unique<OwnerDrawnControl>(
            RibbonLayout::Control{command}, slot ? slot->action : nullptr,
            [this](OwnerDrawnControl&) { Refresh(); });
        control->Create();
        controls_.push_back(std::move(control));
    }
    InvalidateBestSize();
    Refresh();
}

std::vector<uint32_t> QuickAccessBar::Commands() const {
    std::vector<uint32_t> commands;
    for (const auto& control : controls_)
        commands.push_back(control->Id());
    return commands;
}

void QuickAccessBar::SetAppCaption(const wxString& caption) {
    appCaption_ = caption;
    InvalidateBestSize();
    Refresh();
}

int QuickAccessBar::AppButtonWidth() const {
    if (!withAppButton_)
        return 0;
    wxClientDC dc(const_cast<QuickAccessBar*>(this));
    dc.SetFont(GetFont().Bold());
    return dc.GetTextExtent(wxStripMenuCodes(appCaption_)).x + 4 * kPadding;
}

wxRect QuickAccessBar::ItemRect(int item) const {
    const int height = std::max(GetClientSize().y, kButton);
    if (item == kAppButton)
        return wxRect(0, 0, AppButtonWidth(), height);
    int x = AppButtonWidth() + (withAppButton_ ? kPadding : 0);
    int index = 0;
    for (const auto& control : controls_) {
        if (!control->IsVisible()) {
            ++index;
            continue;
        }
        if (index == item)
            return wxRect(x, (height - kButton) / 2, kButton, kButton);
        x += kButton;
        ++index;
    }
    return wxRect();
}

int QuickAccessBar::HitTest(const wxPoint& point) const {
    if (withAppButton_ && ItemRect(kAppButton).Contains(point))
        return kAppButton;
    for (int i = 0; i < static_cast<int>(controls_.size()); ++i) {
        if (controls_[static_cast<size_t>(i)]->IsVisible() && ItemRect(i).Contains(point))
            return i;
    }
    return kNone;
}

void QuickAccessBar::ClickAt(const wxPoint& point) {
    const int item = HitTest(point);
    if (item == kAppButton) {
        if (onAppButton_)
            onAppButton_();
    } else if (item >= 0) {
        controls_[static_cast<size_t>(item)]->Run(EmptyParams());
    }
}

wxSize QuickAccessBar::DoGetBestClientSize() const {
    int width = AppButtonWidth() + (withAppButton_ ? kPadding : 0);
    for (const auto& control : controls_) {
        if (control->IsVisible())
            width += kButton;
    }
    return wxSize(width + kPadding, kButton);
}

void QuickAccessBar::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    wxColour background = GetParent()->GetBackgroundColour();
    dc.SetBackground(wxBrush(background));
    dc.Clear();
    if (withAppButton_) {
        const wxRect rect = ItemRect(kAppButton).Deflate(1, 2);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(
            wxBrush(hot_ == kAppButton ? wxColour(0x3c, 0x7f, 0xc8) : wxColour(0x2b, 0x57, 0x9a)));
        dc.DrawRoundedRectangle(rect, 3);
        dc.SetFont(GetFont().Bold());
        dc.SetTextForeground(*wxWHITE);
        dc.DrawLabel(wxStripMenuCodes(appCaption_), rect, wxALIGN_CENTER);
    }
    for (int i = 0; i < static_cast<int>(controls_.size()); ++i) {
        const OwnerDrawnControl& control = *controls_[static_cast<size_t>(i)];
        if (!control.IsVisible())
            continue;
        const wxRect rect = ItemRect(i);
        if (hot_ == i && control.IsEnabled()) {
            dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)));
            dc.SetBrush(*wxTRANSPARENT_BRUSH);
            dc.DrawRectangle(rect);
        }
        wxBitmap image = images_.Get(control.Id(), kImageSize, kImageSize);
        if (!image.IsOk())
            continue;
        if (!control.IsEnabled())
            image = wxBitmap(image.ConvertToImage().ConvertToDisabled());
        dc.DrawBitmap(image, rect.x + kPadding, rect.y + kPadding, true);
    }
}

void QuickAccessBar::OnLeftUp(wxMouseEvent& event) {
    ClickAt(event.GetPosition());
}

void QuickAccessBar::OnMotion(wxMouseEvent& event) {
    const int hot = HitTest(event.GetPosition());
    if (hot != hot_) {
        hot_ = hot;
        if (hot >= 0)
            SetToolTip(controls_[static_cast<size_t>(hot)]->tooltip);
        else
            UnsetToolTip();
        Refresh();
    }
}
