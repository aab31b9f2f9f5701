/*
 * Draws a progress bar with its text, or a block moving to and fro. The setters store state and
 * request a repaint, and OnPaint derives the picture from that state; SetPos also has it painted
 * at once. In marquee mode the timer moves the block and OnPaint skips the text.
 */
#include "app/progress_dialog/text_progress_ctrl.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include <algorithm>

CTextProgressCtrl::CTextProgressCtrl(wxWindow* parent, wxWindowID id, const wxPoint& position,
                                     const wxSize& size)
    : wxWindow(parent, id, position, size, wxBORDER_SIMPLE | wxFULL_REPAINT_ON_RESIZE),
      timer_(this) {
    // wxAutoBufferedPaintDC requires this style; OnPaint then has to fill the whole background
    // itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CTextProgressCtrl::OnPaint, this);
    Bind(wxEVT_TIMER, &CTextProgressCtrl::OnTimer, this);
}

int CTextProgressCtrl::SetPos(int position) {
    const int previous = position_;
    position_ = std::clamp(position, lower_, upper_);
    Refresh(false);
    // The window's own repaint now (a derived bar's Update reads its model).
    wxWindow::Update();
    return previous;
}

void CTextProgressCtrl::SetRange(int lower, int upper) {
    lower_ = lower;
    // Keeps the upper bound from falling below the lower one, which std::clamp needs here and in
    // SetPos. A range of 50 to 20 becomes 50 to 50.
    upper_ = std::max(lower, upper);
    position_ = std::clamp(position_, lower_, upper_);
    Refresh(false);
}

void CTextProgressCtrl::SetText(const wxString& text) {
    if (text == text_) {
        return;
    }
    text_ = text;
    ++textChanges_;
    Refresh(false);
}

void CTextProgressCtrl::SetTextOnBarColour(const wxColour& colour) {
    textOnBar_ = colour;
    Refresh(false);
}

wxColour CTextProgressCtrl::GetTextOnBarColour() const {
    return textOnBar_.IsOk() ? textOnBar_ : wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT);
}

void CTextProgressCtrl::SetMarquee(bool on, int period) {
    marquee_ = on;
    if (on) {
        timer_.Start(std::max(period, 10));
    } else {
        timer_.Stop();
    }
    Refresh(false);
}

void CTextProgressCtrl::OnTimer(wxTimerEvent&) {
    const int width = GetClientSize().GetWidth();
    // Must match the block width in OnPaint, or the block would turn before or beyond the edge.
    const int block = std::max(width / 5, 10);
    marqueeAt_ += marqueeStep_;
    // With a width of 200 the block is 40 wide and turns back on reaching 160. In a window
    // narrower than the block the upper limit becomes 0, which keeps the clamp's bounds in order.
    if (marqueeAt_ + block >= width || marqueeAt_ <= 0) {
        marqueeStep_ = -marqueeStep_;
        marqueeAt_ = std::clamp(marqueeAt_, 0, std::max(width - block, 0));
    }
    Refresh(false);
}

void CTextProgressCtrl::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    const wxColour back = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    const wxColour bar = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    dc.SetBackground(wxBrush(back));
    dc.Clear();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(bar));
    if (marquee_) {
        const int block = std::max(size.GetWidth() / 5, 10);
        dc.DrawRectangle(marqueeAt_, 0, block, size.GetHeight());
        return;
    }
    const int span = upper_ - lower_;
    // An empty range draws no bar and shows 0%, avoiding a division by zero. At 25 of 0 to 100, a
    // width of 200 gives 50 filled pixels.
    const int filled = span > 0 ? size.GetWidth() * (position_ - lower_) / span : 0;
    dc.DrawRectangle(0, 0, filled, size.GetHeight());
    const int percent = span > 0 ? (position_ - lower_) * 100 / span : 0;
    const wxString label = text_ + wxString::Format("%d%%", percent);
    dc.SetFont(GetFont());
    wxCoord w = 0;
    wxCoord h = 0;
    dc.GetTextExtent(label, &w, &h);
    const int x = (size.GetWidth() - w) / 2;
    const int y = (size.GetHeight() - h) / 2;
    // The text reads on both parts: dark on the empty part, light on the filled one.
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    dc.DestroyClippingRegion();
    dc.SetClippingRegion(filled, 0, size.GetWidth() - filled, size.GetHeight());
    dc.DrawText(label, x, y);
    // A new clipping region is intersected with the one in force, so without this the filled part
    // would have nothing left to draw in.
    dc.DestroyClippingRegion();
    if (filled > 0) {
        dc.SetClippingRegion(0, 0, filled, size.GetHeight());
        dc.SetTextForeground(GetTextOnBarColour());
        dc.DrawText(label, x, y);
        dc.DestroyClippingRegion();
    }
}
