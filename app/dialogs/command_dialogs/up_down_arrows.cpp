/*
 * Draws two stacked arrow buttons and turns clicks on them into steps of a position kept within a
 * range. A click goes through Step, which reports to the handlers with spin events, while SetRange
 * and SetValue change the position silently.
 */
#include "app/dialogs/command_dialogs/up_down_arrows.h"

#include <wx/dcbuffer.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/spinbutt.h>

#include <algorithm>

UpDownArrows::UpDownArrows(wxWindow* parent, wxWindowID id, const wxPoint& position,
                           const wxSize& size)
    : wxPanel(parent, id, position, size, wxBORDER_NONE) {
    // wxAutoBufferedPaintDC in OnPaint requires this background style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &UpDownArrows::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &UpDownArrows::OnClick, this);
    // The second press of a quick pair arrives as a double click, not as a button press; without
    // this binding it would be lost.
    Bind(wxEVT_LEFT_DCLICK, &UpDownArrows::OnClick, this);
}

void UpDownArrows::SetRange(int32_t minimum, int32_t maximum) {
    minimum_ = minimum;
    // std::clamp needs its lower bound not to exceed the upper one, so SetRange(5, 2) becomes 5 to
    // 5.
    maximum_ = std::max(minimum, maximum);
    value_ = std::clamp(value_, minimum_, maximum_);
}

void UpDownArrows::SetValue(int32_t value) {
    value_ = std::clamp(value, minimum_, maximum_);
}

// The direction event goes out first, with the old position, even at a limit: at 100 of 100 a
// handler hears of the upward click but no wxEVT_SPIN follows. The position is read again
// afterwards, so a handler may change it.
void UpDownArrows::Step(bool up) {
    wxSpinEvent step(up ? wxEVT_SPIN_UP : wxEVT_SPIN_DOWN, GetId());
    step.SetEventObject(this);
    step.SetPosition(value_);
    ProcessWindowEvent(step);
    if (up ? value_ >= maximum_ : value_ <= minimum_)
        return;
    value_ += up ? 1 : -1;
    wxSpinEvent moved(wxEVT_SPIN, GetId());
    moved.SetEventObject(this);
    moved.SetPosition(value_);
    ProcessWindowEvent(moved);
}

void UpDownArrows::OnClick(wxMouseEvent& event) {
    Step(event.GetY() < GetClientSize().GetHeight() / 2);
}

void UpDownArrows::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
    dc.Clear();
    const int half = size.GetHeight() / 2;
    wxRendererNative& renderer = wxRendererNative::Get();
    renderer.DrawPushButton(this, dc, wxRect(0, 0, size.GetWidth(), half), 0);
    // The lower button takes the odd pixel: a height of 21 gives 10 and 11.
    renderer.DrawPushButton(this, dc, wxRect(0, half, size.GetWidth(), size.GetHeight() - half), 0);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT)));
    const int cx = size.GetWidth() / 2;
    const int w = std::max(2, std::min(size.GetWidth() / 4, half / 2));
    const wxPoint up[] = {
        {cx - w, half / 2 + w / 2}, {cx + w, half / 2 + w / 2}, {cx, half / 2 - w / 2}};
    const int lower = half + (size.GetHeight() - half) / 2;
    const wxPoint down[] = {{cx - w, lower - w / 2}, {cx + w, lower - w / 2}, {cx, lower + w / 2}};
    dc.DrawPolygon(3, up);
    dc.DrawPolygon(3, down);
}
