/*
 * Renders a window's background into a bitmap through OnDrawBackground, and keeps a brush made
 * from that bitmap.
 */
#include "app/dialogs/skin_dialog/skin_background.h"

#include <wx/dcmemory.h>

void SkinBackground::RebuildBackground(const wxSize& size) {
    background_ = wxBitmap();
    if (size.GetWidth() > 0 && size.GetHeight() > 0) {
        background_ = wxBitmap(size.GetWidth(), size.GetHeight(), 24);
    }
    if (background_.IsOk()) {
        wxMemoryDC dc(background_);
        OnDrawBackground(dc);
        // Releases the bitmap from the device context, which must not still hold it when the brush
        // is made from it.
        dc.SelectObject(wxNullBitmap);
        brush_ = std::make_shared<wxBrush>(background_);
    } else {
        // No bitmap for this size: nothing painted, the brush stays empty.
        brush_ = std::make_shared<wxBrush>();
    }
}

void SkinBackground::PaintBackground(wxDC& dc) const {
    if (background_.IsOk()) {
        dc.DrawBitmap(background_, 0, 0, false);
    }
}
