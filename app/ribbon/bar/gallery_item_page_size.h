#pragma once

#include <cstdint>

#include "app/ribbon/bar/gallery_items.h"

// An item of the page size gallery: a paper's name over its size in inches. Its id is the paper
// code, which the page size command takes.
class GalleryItemPageSize : public GalleryItem {
public:
    // The paper of the code; a code the paper table lacks gives an empty name and size.
    explicit GalleryItemPageSize(int32_t code);

    const wxString& GetSizeText() const noexcept { return sizeText_; }

    void Draw(wxDC& dc, const wxRect& rectangle, const State& state,
              const CommandImages* images) const override;

private:
    wxString sizeText_;
};

// The thirteen papers of the gallery, from Letter to Japanese Envelope Chou #4 Rotated.
void AddPageSizeItems(GalleryItems& items);
