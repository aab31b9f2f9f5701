#pragma once

#include <cstdint>

#include "app/ribbon/bar/gallery_items.h"
#include "engine/fonts/font_family_handle.h"
#include "engine/page/resources/font_families.h"

// An item of the font face gallery: a family of the document or of the system, its name drawn in
// its own face beside the picture of its kind of outlines, and, for a document's font drawn with
// another face, the badge of what stands in for it.
class CGallery_Item_Font_Face : public GalleryItem {
public:
    // The kinds' pictures (Type 1, TrueType, Type 3), 24 pixels wide.
    static constexpr uint32_t kType1Picture = 2516;
    static constexpr uint32_t kTrueTypePicture = 2514;
    static constexpr uint32_t kType3Picture = 2519;
    // The badges of an installed face (mark 1) and a standard substitute (mark 2), 10 wide.
    static constexpr uint32_t kInstalledBadge = 2530;
    static constexpr uint32_t kStandardBadge = 2531;

    CGallery_Item_Font_Face(Core::FontFamilyHandle family, int32_t mark);

    const Core::FontFamilyHandle& GetFamily() const noexcept { return family_; }
    int32_t GetMark() const noexcept { return mark_; }
    // The picture of the item's kind; 0 for a kind without one.
    uint32_t KindPicture() const;

    void Draw(wxDC& dc, const wxRect& rectangle, const State& state,
              const CommandImages* images) const override;

private:
    Core::FontFamilyHandle family_;
    int32_t mark_;
};

// Fills the gallery from the families of a document: the label "Document Fonts" and each family
// that one of the document's fonts belongs to, with the mark of the last style that has one, then
// the label "System Fonts" and each family with an installed face.
void FillFontFaceItems(const Core::FontFamilyTable& catalogue, GalleryItems& items);
