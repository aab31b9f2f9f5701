#pragma once

#include <functional>

#include <wx/odcombo.h>

class GalleryItems;

// A box whose drop-down is a gallery: its entries are the items of one collection, drawn by the
// items themselves, labels included. A label cannot be chosen; choosing one keeps the entry
// chosen before.
class GalleryComboBox : public wxOwnerDrawnComboBox {
public:
    // The drop-down is at least `popupWidth` wide and at most `popupHeight` high.
    GalleryComboBox(wxWindow* parent, wxWindowID id, const GalleryItems& items, int width,
                    int popupWidth, int popupHeight, long style);

    const GalleryItems& GetItems() const noexcept { return *items_; }
    // The entries again from the collection; the chosen one is kept when its caption is there.
    void Refill();
    // The chosen entry of the user, after labels were refused; wxNOT_FOUND for none.
    int GetChosen() const { return GetSelection(); }
    // Called when the user chose an entry that is no label.
    std::function<void()> onChosen;

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override;
    wxCoord OnMeasureItem(size_t item) const override;
    void OnDrawBackground(wxDC& dc, const wxRect& rect, int item, int flags) const override;

private:
    const GalleryItems* items_;
    int last_ = wxNOT_FOUND;
};
