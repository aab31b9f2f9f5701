/*
 * Draws a native push button with a colour swatch on it and lets a click change that colour
 * through a modal dialog. SetColour only stores the value and asks for a repaint; the owner's
 * variable is written during the paint, so it lags until then and must outlive the button's last
 * paint.
 */
#include "app/commands/buttons/color_button.h"

#include <wx/colordlg.h>
#include <wx/dcbuffer.h>
#include <wx/renderer.h>

CColor_Button::CColor_Button(uint32_t* ownerColour) : owner_(ownerColour) {}

bool CColor_Button::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                           const wxSize& size) {
    if (!wxControl::Create(parent, id, pos, size, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE))
        return false;
    // wxAutoBufferedPaintDC requires this style; OnPaint then has to cover the whole client area
    // itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CColor_Button::OnPaint, this);
    Bind(wxEVT_LEFT_UP, &CColor_Button::OnClick, this);
    return true;
}

// Red goes into the low byte: (255, 128, 0) gives 0x0080FF. Alpha is dropped.
uint32_t CColor_Button::ToColorRef(const wxColour& colour) {
    return static_cast<uint32_t>(colour.Red()) | (static_cast<uint32_t>(colour.Green()) << 8) |
           (static_cast<uint32_t>(colour.Blue()) << 16);
}

void CColor_Button::SetColour(const wxColour& colour) {
    colour_ = colour;
    Refresh(false);
}

void CColor_Button::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxRect client(GetClientSize());
    dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
    dc.Clear();
    wxRendererNative::Get().DrawPushButton(this, dc, client,
                                           IsThisEnabled() ? 0 : wxCONTROL_DISABLED);
    // The owner sees the colour that is shown.
    if (owner_ != nullptr)
        *owner_ = ToColorRef(colour_);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colour_));
    dc.DrawRectangle(wxRect(client).Deflate(4));
}

void CColor_Button::OnClick(wxMouseEvent& event) {
    event.Skip();
    // A release dragged off the button opens no dialog.
    if (!wxRect(GetClientSize()).Contains(event.GetPosition()))
        return;
    wxColourData data;
    data.SetColour(colour_);
    wxColourDialog dialog(this, &data);
    if (dialog.ShowModal() == wxID_OK)
        SetColour(dialog.GetColourData().GetColour());
}
