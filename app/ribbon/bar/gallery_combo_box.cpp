/*
 * Shows a GalleryItems list as an owner-drawn combo box in which row i stands for item i. The list
 * is held by pointer and not copied, so it has to outlive the box, and Refill has to follow any
 * change to it, or rows and items no longer match. The selection handler turns away labels and
 * reports real choices through onChosen, using last_ to return to the previous row.
 */
#include "app/ribbon/bar/gallery_combo_box.h"

#include <wx/dc.h>
#include <wx/settings.h>

#include "app/ribbon/bar/gallery_items.h"

GalleryComboBox::GalleryComboBox(wxWindow* parent, wxWindowID id, const GalleryItems& items,
                                 int width, int popupWidth, int popupHeight, long style)
    : wxOwnerDrawnComboBox(parent, id, wxString(), wxDefaultPosition, wxSize(width, -1), 0, nullptr,
                           style),
      items_(&items) {
    SetPopupMinWidth(popupWidth);
    SetPopupMaxHeight(popupHeight);
    Refill();
    Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& event) {
        // No selection is -1, which would become a huge size_t, so it is raised to 0 for the
        // lookup and ruled out by the test that follows.
        const GalleryItem* item = items_->At(static_cast<size_t>(std::max(0, GetSelection())));
        if (GetSelection() != wxNOT_FOUND && item != nullptr && item->IsLabel()) {
            // A label is no choice: the entry before stays, and nobody hears of it.
            SetSelection(last_);
            return;
        }
        // Stored before the listener runs, so that a Refill made by the listener sets last_
        // afterwards and its value stands.
        last_ = GetSelection();
        event.Skip();
        if (onChosen)
            onChosen();
    });
}

void GalleryComboBox::Refill() {
    // The choice is remembered by caption and not by row, because its row may differ in the new
    // list. It has to be read before Clear removes it.
    const wxString chosen = GetSelection() != wxNOT_FOUND ? GetString(GetSelection()) : wxString();
    Clear();
    for (const auto& item : items_->Items())
        Append(item->caption);
    last_ = wxNOT_FOUND;
    // The first entry with the caption that is not a label is chosen again. If there is none, the
    // box stays without a selection. SetSelection sends no event, so onChosen is not called.
    if (!chosen.empty()) {
        for (size_t i = 0; i < items_->Count(); ++i) {
            if (!items_->At(i)->IsLabel() && items_->At(i)->caption == chosen) {
                SetSelection(static_cast<int>(i));
                last_ = static_cast<int>(i);
                break;
            }
        }
    }
}

void GalleryComboBox::OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const {
    const GalleryItem* entry = items_->At(static_cast<size_t>(std::max(0, item)));
    if (item == wxNOT_FOUND || entry == nullptr)
        return;
    if (flags & wxODCB_PAINTING_CONTROL) {
        // The box shows the chosen entry's caption in its own font.
        dc.SetTextForeground(wxSystemSettings::GetColour(IsEnabled() ? wxSYS_COLOUR_WINDOWTEXT
                                                                     : wxSYS_COLOUR_GRAYTEXT));
        dc.DrawLabel(entry->caption, rect.Deflate(2, 0), wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
        return;
    }
    GalleryItem::State state;
    state.enabled = IsEnabled();
    // A label is drawn neither as selected nor as checked, even with the mouse on it, in keeping
    // with the handler that refuses it as a choice.
    state.selected = (flags & wxODCB_PAINTING_SELECTED) != 0 && !entry->IsLabel();
    state.checked = item == GetSelection() && !entry->IsLabel();
    entry->Draw(dc, rect, state, items_->GetImages());
}

wxCoord GalleryComboBox::OnMeasureItem(size_t) const {
    // All rows share one height; a list that gives none, 0 or less, gets the toolkit's default.
    return items_->ItemHeight() > 0 ? items_->ItemHeight() : wxOwnerDrawnComboBox::OnMeasureItem(0);
}

// The closed box still needs the default background, since OnDrawItem draws only the caption
// there.
void GalleryComboBox::OnDrawBackground(wxDC& dc, const wxRect& rect, int item, int flags) const {
    // The items draw their own backgrounds in the drop-down.
    if (flags & wxODCB_PAINTING_CONTROL)
        wxOwnerDrawnComboBox::OnDrawBackground(dc, rect, item, flags);
}
