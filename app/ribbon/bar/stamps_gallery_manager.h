#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include <boost/signals2/connection.hpp>

#include "app/ribbon/bar/appearance_stream_loader.h"
#include "app/ribbon/bar/gallery_items.h"
#include "app/ribbon/bar/stamp_info.h"

// The stamps of the stamps gallery (2416) and the one the stamp tool puts down: the two create
// buttons, the user's custom and dynamic stamps and the eighteen built-in business stamps. Ids:
// 0 to 17 the business stamps (their standard type), 18 on the user's stamps in the order the
// manager receives them (never reused), 2000000 and 2000001 the create buttons, -1 none.
// GUI thread only; the loader fills the user's records in the background.
class StampsGalleryManager {
public:
    static constexpr int32_t kNoStamp = -1;
    static constexpr int32_t kFirstUserStampId = 18;
    static constexpr int32_t CreateCustomStampId = 2000000;
    static constexpr int32_t CreateDynamicStampId = 2000001;
    static constexpr int kItemWidth = 192;
    static constexpr int kItemHeight = 56;

    template <class Record>
    using Map = std::map<int32_t, std::shared_ptr<Record>>;

    // `postRedraw` posts the main window's redraw of the gallery (empty: there is none).
    explicit StampsGalleryManager(std::function<void()> postRedraw = {});
    ~StampsGalleryManager();
    StampsGalleryManager(const StampsGalleryManager&) = delete;
    StampsGalleryManager& operator=(const StampsGalleryManager&) = delete;

    // Starts the loader, fills the maps and makes the items.
    void Reload();
    // The items again from the maps, in the UI language.
    void RebuildItems();

    GalleryItems& Items() noexcept { return items_; }
    const GalleryItems& Items() const noexcept { return items_; }

    void SetCurrentId(int32_t id) noexcept { current_ = id; }
    int32_t GetCurrentId() const noexcept { return current_; }
    bool IsCreateCustomSelected() const noexcept { return current_ == CreateCustomStampId; }
    bool IsCreateDynamicSelected() const noexcept { return current_ == CreateDynamicStampId; }
    bool HasCurrentStamp() const;
    // The record of the current id; for the dynamic create button a new empty dynamic record
    // on every call; else empty.
    std::shared_ptr<StampInfo> GetCurrentStamp() const;
    bool IsUserStamp(int32_t id) const;
    // Saves the stamp as a file and lists it under the next id; nothing changes when saving
    // fails.
    void AddCustomStamp(const std::shared_ptr<StampInfoCustom>& record);
    void AddDynamicStamp(const std::shared_ptr<StampInfoDynamic>& record);
    // Deletes the user's stamp of the id with its file; a business id or a failed removal
    // changes nothing.
    void DeleteStamp(int32_t id);

    const Map<StampInfoUser>& GetCustomMap() const noexcept { return custom_; }
    const Map<StampInfoUser>& GetDynamicMap() const noexcept { return dynamic_; }
    const Map<StampInfoBusiness>& GetBusinessMap() const noexcept { return business_; }
    bool IsUnavailable() const noexcept { return unavailable_; }
    AppearanceStreamLoader& GetLoader() noexcept { return loader_; }
    int32_t GetNextId() const noexcept { return next_; }

    // The names of the business stamps in type order.
    static const std::array<const char16_t*, 18>& BusinessStampNames();

private:
    void FillBusinessStamps();
    void FillUserStamps(Map<StampInfoUser>& map, const AppearanceStreamLoader::Records& records);

    std::function<void()> postRedraw_;
    GalleryItems items_;
    int32_t current_ = kNoStamp;
    int32_t next_ = kFirstUserStampId;
    Map<StampInfoBusiness> business_;
    Map<StampInfoUser> custom_;
    Map<StampInfoUser> dynamic_;
    bool unavailable_ = false;
    boost::signals2::scoped_connection languageChanged_;
    // Last, so that its thread stops before the maps go.
    AppearanceStreamLoader loader_;
};
