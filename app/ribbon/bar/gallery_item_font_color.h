#pragma once

#include <cstdint>

#include "app/ribbon/bar/gallery_items.h"

// A swatch of the font colour gallery: the colour with the gaps and frames that make the theme
// grid's strips and blocks. Its id is the colour reference (red in the lowest byte) without the
// top byte.
class CGallery_Item_Font_Color : public GalleryItem {
public:
    CGallery_Item_Font_Color(uint32_t color, const wxString& name, bool topGap, bool bottomGap);

    bool HasTopGap() const noexcept { return topGap_; }
    bool HasBottomGap() const noexcept { return bottomGap_; }
    // 17 wide; 17 high with both gaps, 15 with one, 13 with none.
    wxSize GetSize() const;

    void Draw(wxDC& dc, const wxRect& rectangle, const State& state,
              const CommandImages* images) const override;

private:
    bool topGap_;
    bool bottomGap_;
};

// The colour mixed with white: each channel 255 - p% of (255 - c), truncated.
uint32_t TintColor(uint32_t color, int percent);
// The colour darkened to p% of each channel, truncated.
uint32_t ShadeColor(uint32_t color, int percent);
// The eight colours of a theme (0 only), as colour references.
const uint32_t* ThemeColors(int theme);

// The ten named standard colours, from Dark Red to Purple.
void AddStandardColorItems(GalleryItems& items);
// Six rows of ten: white, black and the theme's colours, then five rows of their tints and
// shades.
void AddThemeColorItems(GalleryItems& items, int theme);
