#pragma once

#include "app/ribbon/bar/gallery_items.h"
#include "engine/document/paper_sizes/paper_size.h"

// An item of the page margin gallery: one preset with its picture, its name and its four
// margins in inches. Its id is the preset's text id, which the margin command takes.
class GalleryItemPageMargin : public GalleryItem {
public:
    explicit GalleryItemPageMargin(const Core::MarginPreset& preset);

    const Core::MarginPreset& GetPreset() const noexcept { return preset_; }
    // "Top:\t0.79\"\tBottom:\t0.79\"\nLeft:\t1.18\"\tRight:\t0.59\"" in the UI language.
    wxString ValuesText() const;

    void Draw(wxDC& dc, const wxRect& rectangle, const State& state,
              const CommandImages* images) const override;

private:
    Core::MarginPreset preset_;
};

// The four presets, Normal, Narrow, Moderate and Wide, in that order.
void AddPageMarginItems(GalleryItems& items);
