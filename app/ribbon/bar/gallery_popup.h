#pragma once

#include <cstdint>
#include <functional>

#include <wx/popupwin.h>

class GalleryItems;
class wxRibbonArtProvider;
class wxRibbonGallery;
class wxRibbonGalleryItem;

// A gallery that drops down under its ribbon button: the items of one collection, optionally
// followed by a command button (the setup of page sizes or margins).
class GalleryPopup : public wxPopupTransientWindow {
public:
    GalleryPopup(wxWindow* parent, uint32_t galleryId, const GalleryItems& items, wxSize size,
                 wxRibbonArtProvider* art, uint32_t command, const wxString& commandCaption);

    uint32_t GalleryId() const noexcept { return galleryId_; }
    wxRibbonGallery* Gallery() const noexcept { return gallery_; }
    // The index of the item under the mouse, or -1.
    int HoveredIndex() const;
    // Chooses an item as a click would.
    void Choose(size_t index);

    std::function<void(size_t)> onChoose;
    std::function<void()> onCommand;
    // A right click; the index of the item under the pointer, -1 outside every item.
    std::function<void(int)> onContextMenu;
    // The items again from the collection, each drawn anew (the collection may have changed).
    void Reload(const GalleryItems& items);

    // The picture of one item: its image, else its caption drawn on the item's size.
    static wxBitmap ItemBitmap(const GalleryItems& items, size_t index, int galleryWidth);

private:
    int IndexOf(wxRibbonGalleryItem* item) const;

    void Fill(const GalleryItems& items);

    uint32_t galleryId_;
    int width_ = 0;
    wxRibbonGallery* gallery_ = nullptr;
};
