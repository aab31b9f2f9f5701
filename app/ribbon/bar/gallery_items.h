#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/bitmap.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class CommandImages;
class wxDC;

// One item of a gallery of the ribbon: a label, a text, a picture or an item that draws itself.
// The gallery lays the items out and reports the one chosen; each item draws itself in the
// rectangle it is given.
class GalleryItem {
public:
    enum class Kind { Label, Text, Colour, FontFace, PageSize, PageMargin, Stamp };
    // What the item looks like: under the mouse (selected), pressed, checked.
    struct State {
        bool enabled = true;
        bool selected = false;
        bool pressed = false;
        bool checked = false;
    };

    GalleryItem(Kind kind, uint32_t id, wxString caption, int value = 0, wxBitmap image = {})
        : kind(kind), id(id), caption(std::move(caption)), value(value), image(std::move(image)) {}
    virtual ~GalleryItem() = default;
    GalleryItem(const GalleryItem&) = delete;
    GalleryItem& operator=(const GalleryItem&) = delete;

    bool IsLabel() const noexcept { return kind == Kind::Label; }

    // The item in the rectangle, with the pictures of the image manager (may be null): the
    // background for its state, then its image, or else its caption on one line.
    virtual void Draw(wxDC& dc, const wxRect& rectangle, const State& state,
                      const CommandImages* images) const;
    // The background of an item in the state, as a gallery in a drop-down draws it.
    static void DrawBackground(wxDC& dc, const wxRect& rectangle, const State& state);

    Kind kind;
    uint32_t id;
    // Items that show a record loaded in the background take its texts when they draw.
    mutable wxString caption;
    mutable wxString tooltip;
    int value;       // The colour 0x00RRGGBB of a colour item.
    wxBitmap image;  // Drawn instead of the caption when there is one.
};

// The items of one gallery, which it owns, with their size and the image manager they draw
// their pictures from.
class GalleryItems {
public:
    // Items of the size; a width of 0 makes them as wide as the gallery.
    GalleryItems(int itemWidth, int itemHeight) : width_(itemWidth), height_(itemHeight) {}

    int ItemWidth() const noexcept { return width_; }
    int ItemHeight() const noexcept { return height_; }
    const std::vector<std::unique_ptr<GalleryItem>>& Items() const noexcept { return items_; }
    size_t Count() const noexcept { return items_.size(); }
    void Add(std::unique_ptr<GalleryItem> item) { items_.push_back(std::move(item)); }
    // A plain item of the kind.
    void Add(GalleryItem::Kind kind, uint32_t id, const wxString& caption, int value = 0,
             const wxBitmap& image = {}) {
        items_.push_back(std::make_unique<GalleryItem>(kind, id, caption, value, image));
    }
    void AddLabel(const wxString& caption) { Add(GalleryItem::Kind::Label, 0, caption); }
    void Clear() { items_.clear(); }
    // Null for an index out of range.
    const GalleryItem* At(size_t index) const {
        return index < items_.size() ? items_[index].get() : nullptr;
    }
    // Takes the item out; null for an index out of range.
    std::unique_ptr<GalleryItem> Remove(size_t index);

    const CommandImages* GetImages() const noexcept { return images_; }
    void SetImages(const CommandImages* images) noexcept { images_ = images; }

private:
    int width_;
    int height_;
    std::vector<std::unique_ptr<GalleryItem>> items_;
    const CommandImages* images_ = nullptr;
};

class StampsGalleryManager;

// The frame's gallery collections, in the order the frame makes them.
struct FrameGalleries {
    GalleryItems fontColours{17, 17};              // 2395
    GalleryItems fontFaces{0, 26};                 // 2398
    GalleryItems fontSizes{0, 17};                 // 2397
    std::shared_ptr<StampsGalleryManager> stamps;  // 2416
    GalleryItems pageSizes{270, 40};               // 2603
    GalleryItems pageMargins{260, 55};             // 2606
};
