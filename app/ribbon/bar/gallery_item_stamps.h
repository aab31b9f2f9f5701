#pragma once

#include <cstdint>
#include <memory>

#include "app/ribbon/bar/gallery_items.h"
#include "app/ribbon/bar/stamp_info.h"

// The entries of the stamps gallery. Each draws the item background for its state, then its
// own picture.

// A create button: its picture (182 x 33) centred in the item.
class GalleryItemCustomIcon : public GalleryItem {
public:
    static constexpr int kPictureWidth = 182;
    static constexpr int kPictureHeight = 33;

    GalleryItemCustomIcon(const wxString& caption, uint32_t id, uint32_t imageId);
    void Draw(wxDC& dc, const wxRect& rectangle, const State& state,
              const CommandImages* images) const override;
    uint32_t GetImageId() const noexcept { return imageId_; }
    // The program's own picture of a create button.
    static wxBitmap CreatePicture(uint32_t imageId);

private:
    uint32_t imageId_;
};

// A built-in stamp: the active document's standard stamp of its type, fitted and centred;
// nothing but the background without a loaded document.
class GalleryItemBusinessStamp : public GalleryItem {
public:
    GalleryItemBusinessStamp(const wxString& name, int32_t type);
    void Draw(wxDC& dc, const wxRect& rectangle, const State& state,
              const CommandImages* images) const override;
};

// A user's stamp: the first page of its loaded file, fitted and centred, drawn under the
// record's lock. The caption and tooltip are the record's name when the item is made and are
// taken again once the file is loaded.
class GalleryItemUserStamp : public GalleryItem {
public:
    GalleryItemUserStamp(std::shared_ptr<StampInfoUser> record, uint32_t id);
    void Draw(wxDC& dc, const wxRect& rectangle, const State& state,
              const CommandImages* images) const override;
    const std::shared_ptr<StampInfoUser>& GetRecord() const noexcept { return record_; }
    bool AreTextsTaken() const noexcept { return textsTaken_; }

private:
    std::shared_ptr<StampInfoUser> record_;
    mutable bool textsTaken_ = false;
};

class GalleryItemCustomStamp : public GalleryItemUserStamp {
public:
    using GalleryItemUserStamp::GalleryItemUserStamp;
};

class GalleryItemDynamicStamp : public GalleryItemUserStamp {
public:
    using GalleryItemUserStamp::GalleryItemUserStamp;
};
