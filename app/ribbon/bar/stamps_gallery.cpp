/*
 * Remembers which gallery entry was right-clicked, and turns an item index into a stamp id for
 * callers that hold the items.
 */
#include "app/ribbon/bar/stamps_gallery.h"

#include "app/ribbon/bar/gallery_items.h"

StampsGallery::StampsGallery(std::shared_ptr<Action> action)
    : RibbonControl(RibbonLayout::Control{2416}, std::move(action)) {}

bool StampsGallery::OnRButtonUp(int32_t id) {
    contextItemId_ = id;
    return false;
}

int32_t StampsGallery::IdAt(const GalleryItems& items, int index) {
    if (index < 0)
        return -1;
    // Negative indexes are turned away first, since the cast would make them huge.
    const GalleryItem* item = items.At(static_cast<size_t>(index));
    if (item == nullptr || item->kind != GalleryItem::Kind::Stamp)
        return -1;
    return static_cast<int32_t>(item->id);
}

std::unique_ptr<RibbonControl> StampsGallery::Clone() const {
    return CloneAs(*this, GetAction());
}
