#include "app/ribbon/bar/gallery_popup.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/ribbon/art.h>
#include <wx/ribbon/gallery.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "app/ribbon/bar/gallery_items.h"

wxBitmap GalleryPopup::ItemBitmap(const GalleryItems& items, size_t index, int galleryWidth) {
    const GalleryItem* item = items.At(index);
    if (item == nullptr)
        return wxBitmap();
    if (item->image.IsOk())
        return item->image;
    const int width = items.ItemWidth() > 0 ? items.ItemWidth() : std::max(16, galleryWidth - 24);
    const int height = std::max(8, items.ItemHeight());
    wxBitmap bitmap(width, height);
    wxMemoryDC dc(bitmap);
    // The gallery draws its own frame round the item under the mouse; the item is drawn as it
    // looks at rest.
    item->Draw(dc, wxRect(0, 0, width, height), GalleryItem::State{}, items.GetImages());
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

GalleryPopup::GalleryPopup(wxWindow* parent, uint32_t galleryId, const GalleryItems& items,
                           wxSize size, wxRibbonArtProvider* art, uint32_t command,
                           const wxString& commandCaption)
    : wxPopupTransientWindow(parent, wxBORDER_SIMPLE), galleryId_(galleryId) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    gallery_ = new wxRibbonGallery(this, static_cast<wxWindowID>(galleryId));
    if (art != nullptr)
        gallery_->SetArtProvider(art);
    width_ = size.x;
    Fill(items);
    // The items keep their width: the gallery is made wide enough for a column of them beside
    // its scroll buttons, and at least as large as asked.
    wxSize gallerySize = size;
    if (wxRibbonArtProvider* provider = gallery_->GetArtProvider();
        provider != nullptr && items.ItemWidth() > 0) {
        wxClientDC dc(gallery_);
        const int padding = provider->GetMetric(wxRIBBON_ART_GALLERY_BITMAP_PADDING_LEFT_SIZE) +
                            provider->GetMetric(wxRIBBON_ART_GALLERY_BITMAP_PADDING_RIGHT_SIZE);
        wxPoint offset;
        const wxSize client =
            provider->GetGalleryClientSize(dc, gallery_, size, &offset, nullptr, nullptr, nullptr);
        const wxSize needed = provider->GetGallerySize(
            dc, gallery_, wxSize(items.ItemWidth() + padding, std::max(1, client.y)));
        gallerySize.x = std::max(size.x, needed.x);
    }
    gallery_->SetMinSize(gallerySize);
    // One pixel of border on every side.
    sizer->Add(gallery_, 1, wxEXPAND | wxALL, 1);
    if (command != 0) {
        auto* button = new wxButton(this, wxID_ANY, commandCaption, wxDefaultPosition,
                                    wxDefaultSize, wxBU_EXACTFIT | wxBORDER_NONE);
        button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            Dismiss();
            if (onCommand)
                onCommand();
        });
        sizer->Add(button, 0, wxEXPAND | wxALL, 1);
    }
    SetSizerAndFit(sizer);
    gallery_->Bind(wxEVT_RIBBONGALLERY_CLICKED, [this](wxRibbonGalleryEvent& event) {
        if (event.GetGalleryItem() == nullptr)
            return;
        const int index = IndexOf(event.GetGalleryItem());
        if (index >= 0)
            Choose(static_cast<size_t>(index));
    });
    // A gallery with a menu of its own keeps the right click from the ribbon below it, whose
    // context menu would open first.
    gallery_->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        if (!onContextMenu)
            event.Skip();
    });
    gallery_->Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent&) {
        if (onContextMenu)
            onContextMenu(HoveredIndex());
    });
}

void GalleryPopup::Fill(const GalleryItems& items) {
    for (size_t i = 0; i < items.Items().size(); ++i)
        gallery_->Append(ItemBitmap(items, i, width_), static_cast<int>(i),
                         reinterpret_cast<void*>(static_cast<intptr_t>(i + 1)));
    gallery_->Realize();
}

void GalleryPopup::Reload(const GalleryItems& items) {
    gallery_->Clear();
    Fill(items);
    gallery_->Refresh();
}

int GalleryPopup::HoveredIndex() const {
    return IndexOf(gallery_->GetHoveredItem());
}

int GalleryPopup::IndexOf(wxRibbonGalleryItem* item) const {
    // Each item carries its index plus one as its client data.
    if (item == nullptr)
        return -1;
    return static_cast<int>(reinterpret_cast<intptr_t>(gallery_->GetItemClientData(item))) - 1;
}

void GalleryPopup::Choose(size_t index) {
    if (index < gallery_->GetCount())
        gallery_->SetSelection(gallery_->GetItem(static_cast<unsigned>(index)));
    if (onChoose)
        onChoose(index);
    Dismiss();
}
