/*
 * Keeps the stamps in three maps by id and builds the gallery's item list from them. Reload starts
 * the loader, takes over its records and gives them ids; RebuildItems then turns the maps into
 * labelled sections, and runs again after each change of language or of the user's stamps. The
 * records are shared with the loader, whose thread fills them after the items exist. Saving and
 * deleting go through the loader first, and the maps change only when it succeeds.
 */
#include "app/ribbon/bar/stamps_gallery_manager.h"

#include <array>

#include "app/ribbon/bar/gallery_item_stamps.h"
#include "common/localization/localization.h"
#include "platform/utf8/utf8.h"

namespace {

constexpr uint32_t kCustomizationLabel = 5743;
constexpr uint32_t kCreateCustomText = 5739;
constexpr uint32_t kCreateDynamicText = 5740;
constexpr uint32_t kCustomStampsLabel = 5741;
constexpr uint32_t kBusinessLabel = 5742;
constexpr uint32_t kDynamicStampsLabel = 5744;
constexpr uint32_t kCreateCustomPicture = 2622;
constexpr uint32_t kCreateDynamicPicture = 2623;

// Goes through UTF-8, so the result does not depend on the current locale.
wxString ToWx(const std::u16string& text) {
    std::string utf8;
    Platform::Utf8::Encode(text, utf8);
    return wxString::FromUTF8(utf8);
}

wxString Text(uint32_t id) {
    return ToWx(Localization::LoadText(id));
}

}  // namespace

// The position is both the stamp's type and its gallery id, so reordering the names would change
// what an id means.
const std::array<const char16_t*, 18>& StampsGalleryManager::BusinessStampNames() {
    static const std::array<const char16_t*, 18> names = {u"Approved",
                                                          u"Experimental",
                                                          u"Not Approved",
                                                          u"As Is",
                                                          u"Expired",
                                                          u"Not For Public Release",
                                                          u"Confidential",
                                                          u"Final",
                                                          u"Sold",
                                                          u"Departmental",
                                                          u"For Comment",
                                                          u"Top Secret",
                                                          u"Draft",
                                                          u"For Public Release",
                                                          u"Completed",
                                                          u"Information Only",
                                                          u"Preliminary Results",
                                                          u"Void"};
    return names;
}

// Members are initialised in the order of their declaration: postRedraw_ takes its copy before
// loader_, declared last, moves the parameter away.
StampsGalleryManager::StampsGalleryManager(std::function<void()> postRedraw)
    : postRedraw_(postRedraw), items_(kItemWidth, kItemHeight), loader_(std::move(postRedraw)) {
    languageChanged_ = Localization::ConnectLanguageChanged([this] { RebuildItems(); });
    Reload();
}

// The language connection goes first, so no rebuild can start while the loader is being stopped;
// the maps and the callback still exist at that point.
StampsGalleryManager::~StampsGalleryManager() {
    languageChanged_.disconnect();
    loader_.Stop();
}

void StampsGalleryManager::Reload() {
    // Comes before the maps are filled, because the user's records are taken from the loader. With
    // two custom files and one dynamic file the custom stamps get 18 and 19 and the dynamic one
    // 20.
    unavailable_ = !loader_.StartLoading();
    FillBusinessStamps();
    if (!unavailable_) {
        FillUserStamps(custom_, loader_.GetCustomStamps());
        FillUserStamps(dynamic_, loader_.GetDynamicStamps());
    }
    RebuildItems();
}

void StampsGalleryManager::FillBusinessStamps() {
    business_.clear();
    const auto& names = BusinessStampNames();
    for (int32_t type = 0; type < static_cast<int32_t>(names.size()); ++type)
        business_[type] = std::make_shared<StampInfoBusiness>(names[type], type);
}

// The counter runs on across both maps and across reloads, so an id held from before a reload
// cannot come to mean another stamp.
void StampsGalleryManager::FillUserStamps(Map<StampInfoUser>& map,
                                          const AppearanceStreamLoader::Records& records) {
    map.clear();
    for (const std::shared_ptr<StampInfoUser>& record : records)
        map[next_++] = record;
}

// Labels are added for empty sections as well. Each map is walked in id order, so a newly saved
// stamp comes last in its section.
void StampsGalleryManager::RebuildItems() {
    items_.Clear();
    if (!unavailable_) {
        items_.AddLabel(Text(kCustomizationLabel));
        items_.Add(std::make_unique<GalleryItemCustomIcon>(
            Text(kCreateCustomText), static_cast<uint32_t>(CreateCustomStampId),
            kCreateCustomPicture));
        items_.Add(std::make_unique<GalleryItemCustomIcon>(
            Text(kCreateDynamicText), static_cast<uint32_t>(CreateDynamicStampId),
            kCreateDynamicPicture));
        items_.AddLabel(Text(kCustomStampsLabel));
        for (const auto& [id, record] : custom_)
            items_.Add(std::make_unique<GalleryItemCustomStamp>(record, static_cast<uint32_t>(id)));
        items_.AddLabel(Text(kDynamicStampsLabel));
        for (const auto& [id, record] : dynamic_)
            items_.Add(
                std::make_unique<GalleryItemDynamicStamp>(record, static_cast<uint32_t>(id)));
    }
    items_.AddLabel(Text(kBusinessLabel));
    for (const auto& [id, record] : business_)
        items_.Add(std::make_unique<GalleryItemBusinessStamp>(ToWx(record->name), record->type));
}

// The ids of the create buttons are in no map, so this is false for the dynamic button although
// GetCurrentStamp returns a record for it.
bool StampsGalleryManager::HasCurrentStamp() const {
    return business_.contains(current_) || custom_.contains(current_) ||
           dynamic_.contains(current_);
}

// An id is in one map at most, business ids being below 18 and the others counted up from there,
// so the order of the lookups does not matter.
std::shared_ptr<StampInfo> StampsGalleryManager::GetCurrentStamp() const {
    if (const auto found = business_.find(current_); found != business_.end())
        return found->second;
    if (const auto found = custom_.find(current_); found != custom_.end())
        return found->second;
    if (const auto found = dynamic_.find(current_); found != dynamic_.end())
        return found->second;
    if (current_ == CreateDynamicStampId)
        return std::make_shared<StampInfoDynamic>();
    return nullptr;
}

bool StampsGalleryManager::IsUserStamp(int32_t id) const {
    return custom_.contains(id) || dynamic_.contains(id);
}

// The id is used up only after the file is saved, so a failed save leaves no gap in the numbering.
// The map keeps the caller's record itself, not a copy.
void StampsGalleryManager::AddCustomStamp(const std::shared_ptr<StampInfoCustom>& record) {
    if (!loader_.SaveCustomStamp(record))
        return;
    custom_[next_++] = record;
    RebuildItems();
}

void StampsGalleryManager::AddDynamicStamp(const std::shared_ptr<StampInfoDynamic>& record) {
    if (!loader_.SaveDynamicStamp(record))
        return;
    dynamic_[next_++] = record;
    RebuildItems();
}

void StampsGalleryManager::DeleteStamp(int32_t id) {
    for (Map<StampInfoUser>* map : {&custom_, &dynamic_}) {
        const auto found = map->find(id);
        // The file is removed while the map still holds the record; if that fails, the stamp stays
        // listed.
        if (found == map->end() || !loader_.RemoveStamp(found->second))
            continue;
        map->erase(found);
        RebuildItems();
        // Calling an empty std::function would throw, and the constructor's default is an empty
        // one.
        if (postRedraw_)
            postRedraw_();
    }
}
