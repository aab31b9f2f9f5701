/*
 * Paints gallery items through a wxDC and takes items out of a collection. Draw works in layers:
 * the ground first, then the first of image, colour swatch or text that applies. DrawBackground
 * needs no item, so item classes with a Draw of their own can lay the same ground under their
 * picture.
 */
#include "app/ribbon/bar/gallery_items.h"

#include <wx/dc.h>
#include <wx/settings.h>

void GalleryItem::DrawBackground(wxDC& dc, const wxRect& rectangle, const State& state) {
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
    dc.DrawRectangle(rectangle);
    // A drop-down's highlight: the item under the mouse in a light orange, a checked one in a
    // deeper tone, both framed.
    if (state.enabled && (state.selected || state.checked)) {
        // Selected wins over checked: with both set the fill is the light 255, 226, 148. A
        // disabled item gets neither and stays plain.
        const wxColour fill = state.selected ? wxColour(255, 226, 148) : wxColour(255, 200, 120);
        dc.SetPen(wxPen(wxColour(242, 148, 54)));
        dc.SetBrush(wxBrush(fill));
        dc.DrawRectangle(rectangle);
    }
}

void GalleryItem::Draw(wxDC& dc, const wxRect& rectangle, const State& state,
                       const CommandImages*) const {
    if (kind == Kind::Label) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
        dc.DrawRectangle(rectangle);
    } else {
        DrawBackground(dc, rectangle, state);
    }
    if (image.IsOk()) {
        dc.DrawBitmap(image, rectangle.x + (rectangle.width - image.GetWidth()) / 2,
                      rectangle.y + (rectangle.height - image.GetHeight()) / 2, true);
        return;
    }
    if (kind == Kind::Colour) {
        // 0x00FF8000 unpacks to red 255, green 128, blue 0. The swatch is inset by one pixel, 15 x
        // 15 in a 17 x 17 item, so a highlight's frame stays visible round it.
        dc.SetBrush(wxBrush(wxColour((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF)));
        dc.SetPen(*wxGREY_PEN);
        dc.DrawRectangle(rectangle.Deflate(1, 1));
        return;
    }
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    if (kind == Kind::Label)
        font.MakeBold();
    dc.SetFont(font);
    dc.SetTextForeground(wxSystemSettings::GetColour(state.enabled ? wxSYS_COLOUR_WINDOWTEXT
                                                                   : wxSYS_COLOUR_GRAYTEXT));
    dc.DrawLabel(caption,
                 wxRect(rectangle.x + 4, rectangle.y, rectangle.width - 8, rectangle.height),
                 wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
}

std::unique_ptr<GalleryItem> GalleryItems::Remove(size_t index) {
    if (index >= items_.size())
        return nullptr;
    // Moved out first, since erase would otherwise destroy the item with its slot. The items
    // behind it move down one index.
    std::unique_ptr<GalleryItem> item = std::move(items_[index]);
    items_.erase(items_.begin() + static_cast<long>(index));
    return item;
}
