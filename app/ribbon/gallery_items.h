#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/bitmap.h>
#include <wx/string.h>

// The items one gallery of the ribbon shows. The frame owns the collections; the ribbon's
// galleries show them.
struct GalleryItem {
    enum class Kind { Label, Text, Colour, FontFace, PageSize, PageMargin, Stamp };
    Kind kind = Kind::Text;
    uint32_t id = 0;
    wxString caption{};
    int value = 0;     // The page size or margin code, the colour 0x00RRGGBB.
    wxBitmap image{};  // Drawn instead of the caption when there is one.
};

class GalleryItems {
public:
    // Items of the size; a width of 0 makes them as wide as the gallery.
    GalleryItems(int itemWidth, int itemHeight) : width_(itemWidth), height_(itemHeight) {}

    int ItemWidth() const noexcept { return width_; }
    int ItemHeight() const noexcept { return height_; }
    const std::vector<GalleryItem>& Items() const noexcept { return items_; }
    void Add(GalleryItem item) { items_.push_back(std::move(item)); }
    void AddLabel(const wxString& caption) {
        items_.push_back({GalleryItem::Kind::Label, 0, caption});
    }
    void Clear() { items_.clear(); }
    // Null for an index out of range.
    const GalleryItem* At(size_t index) const {
        return index < items_.size() ? &items_[index] : nullptr;
    }

private:
    int width_;
    int height_;
    std::vector<GalleryItem> items_;
};

// The stamps the stamps gallery shows and the one the stamp tool puts down. Built-in stamps stay;
// saved ones (dynamic or custom) can be deleted.
class StampsGalleryManager {
public:
    StampsGalleryManager() : items_(100, 52) {}

    GalleryItems& Items() noexcept { return items_; }
    const GalleryItems& Items() const noexcept { return items_; }
    // A stamp; `saved` marks one the user may delete.
    void AddStamp(uint32_t id, const wxString& caption, bool saved, const wxBitmap& image = {});

    uint32_t GetCurrentStamp() const noexcept { return current_; }
    void SetCurrentStamp(uint32_t id) noexcept { current_ = id; }
    bool CanDelete(size_t index) const;
    // Removes a saved stamp; false for a built-in one or an index out of range.
    bool Delete(size_t index);

private:
    GalleryItems items_;
    std::vector<bool> saved_;
    uint32_t current_ = 0;
};

// The frame's gallery collections, in the order the frame makes them.
struct FrameGalleries {
    GalleryItems fontColours{17, 17};              // 2395
    GalleryItems fontFaces{0, 26};                 // 2398
    GalleryItems fontSizes{0, 17};                 // 2397
    std::shared_ptr<StampsGalleryManager> stamps;  // 2416
    GalleryItems pageSizes{270, 40};               // 2603
    GalleryItems pageMargins{260, 55};             // 2606
};
