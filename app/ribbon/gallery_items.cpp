/*
 * Adds stamps and deletes saved ones, changing items_ and saved_ together so that an index means
 * the same stamp in both.
 */
#include "app/ribbon/gallery_items.h"

void StampsGalleryManager::AddStamp(uint32_t id, const wxString& caption, bool saved,
                                    const wxBitmap& image) {
    items_.Add({GalleryItem::Kind::Stamp, id, caption, 0, image});
    saved_.push_back(saved);
}

bool StampsGalleryManager::CanDelete(size_t index) const {
    return index < saved_.size() && saved_[index];
}

bool StampsGalleryManager::Delete(size_t index) {
    if (!CanDelete(index))
        return false;
    // GalleryItems cannot remove a single item, so a shortened copy is put back.
    std::vector<GalleryItem> kept = items_.Items();
    const uint32_t id = kept[index].id;
    kept.erase(kept.begin() + static_cast<long>(index));
    saved_.erase(saved_.begin() + static_cast<long>(index));
    items_.Clear();
    for (GalleryItem& item : kept)
        items_.Add(std::move(item));
    // 0 is also the value before a stamp is chosen.
    if (current_ == id)
        current_ = 0;
    return true;
}
