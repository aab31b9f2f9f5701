#include "app/dialogs/skin_dialog/skin_control_dialog.h"

#include <wx/dcclient.h>

SkinControlDialog::SkinControlDialog(wxWindow* parent, wxWindowID id, const wxPoint& position,
                                     const wxSize& size)
    : wxPanel(parent, id, position, size, wxTAB_TRAVERSAL | wxNO_BORDER) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &SkinControlDialog::OnPaint, this);
    // The background depends on the place in the parent: rebuilt whenever it moves, is sized or
    // shown.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        Rebuild();
    });
    Bind(wxEVT_MOVE, [this](wxMoveEvent& event) {
        event.Skip();
        Rebuild();
    });
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        Rebuild();
    });
}

void SkinControlDialog::Rebuild() {
    RebuildBackground(GetClientSize());
    Refresh(false);
}

void SkinControlDialog::OnDrawBackground(wxDC& dc) {
    auto* parent = dynamic_cast<SkinBackground*>(GetParent());
    drawnFrom_ = parent != nullptr ? parent->GetBackgroundBitmap().GetRefData() : nullptr;
    if (parent == nullptr || !parent->GetBackgroundBrush() ||
        !parent->GetBackgroundBitmap().IsOk()) {
        // No skinned parent (a side pane's host): the panel's own colour, not the fresh
        // bitmap's undefined pixels.
        dc.SetBackground(wxBrush(GetBackgroundColour()));
        dc.Clear();
        return;
    }
    wxPoint place = GetPosition();
    drawnAt_ = place;
    dc.DrawBitmap(parent->GetBackgroundBitmap(), -place.x, -place.y, false);
}

void SkinControlDialog::UpdateDialogFont() {
    UpdateFonts(this);
}

void SkinControlDialog::PaintContent(wxDC&) {}

void SkinControlDialog::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    // The parent rebuilds its bitmap when it is sized or first shown: take the new one.
    auto* parent = dynamic_cast<SkinBackground*>(GetParent());
    const void* parentBitmap =
        parent != nullptr ? parent->GetBackgroundBitmap().GetRefData() : nullptr;
    // Child windows here report no moves, so the place is checked too.
    if (!GetBackgroundBitmap().IsOk() || GetBackgroundBitmap().GetSize() != GetClientSize() ||
        parentBitmap != drawnFrom_ || GetPosition() != drawnAt_) {
        RebuildBackground(GetClientSize());
    }
    PaintBackground(dc);
    PaintContent(dc);
}
