/*
 * Caches resources by object number, counts their uses, and loads, unloads and reloads their data.
 * A request by reference looks for an entry, loads and registers the resource if there is none,
 * and then adds a use; a direct object is built anew and not entered. Loading can come back into
 * the same repository for nested resources, so the mutex is recursive, and a set of numbers being
 * loaded turns a cycle into an exception. Two maps, number to entry and resource to numbers, must
 * change together.
 */
#include "engine/page/resources/resource_repository.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "engine/base/runtime/core_exception.h"
#include "engine/page/resources/repository.h"
#include "engine/render/colour/resource.h"
#include "engine/syntax/objects/pdf_object_null.h"
#include "engine/syntax/objects/pdf_object_reference.h"
#include "engine/syntax/parser/pdf_file.h"

namespace Core {

class ResourceRepositoryBase::LoadScope {
public:
    LoadScope(ResourceRepositoryBase& repository, std::optional<uint32_t> objectNumber)
        : repository_(repository), objectNumber_(objectNumber) {
        // Checked before anything is changed: a constructor that throws gets no destructor call,
        // so nothing would undo the depth count or the set. For the same reason the number goes in
        // only after EnterLoad has returned.
        if (objectNumber_ && repository_.loading_.count(*objectNumber_) != 0)
            CORE_THROW(CResources_Exception, 18, "Resource refers to itself");
        repository_.owner_.EnterLoad();
        if (objectNumber_)
            repository_.loading_.insert(*objectNumber_);
    }
    // Also runs when a load throws, so a failed number can be requested again and the depth count
    // falls back.
    ~LoadScope() {
        if (objectNumber_)
            repository_.loading_.erase(*objectNumber_);
        repository_.owner_.LeaveLoad();
    }
    LoadScope(const LoadScope&) = delete;
    LoadScope& operator=(const LoadScope&) = delete;

private:
    ResourceRepositoryBase& repository_;
    std::optional<uint32_t> objectNumber_;
};

ResourceRepositoryBase::ResourceRepositoryBase(Repository& owner, std::recursive_mutex& lock)
    : owner_(owner), lock_(lock) {}

ResourceRepositoryBase::~ResourceRepositoryBase() = default;

std::shared_ptr<Resource> ResourceRepositoryBase::GetAny(PDFObject* object) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (object == nullptr)
        return nullptr;
    if (PDFObjectReference::ClassOf(*object))
        return GetAnyByNumber(static_cast<PDFObjectReference*>(object)->GetObjectNumber());
    // A direct object has no number to detect a cycle by, but its nesting still counts towards the
    // depth, which bounds colour spaces nested inside one another.
    LoadScope scope(*this, std::nullopt);
    return CreateAny(object);
}

std::shared_ptr<Resource> ResourceRepositoryBase::GetAnyByNumber(uint32_t objectNumber) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // Must come before the lookup: during a reload the entry already exists, and the lookup would
    // hand out a resource that is only partly loaded.
    if (loading_.count(objectNumber) != 0)
        CORE_THROW(CResources_Exception, 18, "Resource refers to itself");
    std::shared_ptr<Resource> resource;
    if (auto found = entries_.find(objectNumber); found != entries_.end())
        resource = found->second.resource;
    else
        resource = LoadAnyByNumber(objectNumber);
    AddUse(resource.get());
    return resource;
}

std::shared_ptr<Resource> ResourceRepositoryBase::LoadAnyByNumber(uint32_t objectNumber) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    LoadScope scope(*this, objectNumber);
    const PDFObjectReference reference(objectNumber, 0);
    PDFObject* object = owner_.GetPDFFile().LoadObjByRef(reference);
    // A null result is not registered, so the next request for the number tries the load again.
    if (object == nullptr || PDFObjectNull::ClassOf(*object))
        return nullptr;
    std::shared_ptr<Resource> resource = CreateAny(object);
    if (resource == nullptr)
        return nullptr;
    // A shared instance (a device colour space) is not loaded for this object and does not
    // become this document's object.
    if (resource->IsLoaded())
        resource->SetReference(&reference);
    RegisterAny(objectNumber, resource);
    return resource;
}

bool ResourceRepositoryBase::RegisterAny(uint32_t objectNumber,
                                         std::shared_ptr<Resource> resource) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (resource == nullptr)
        return false;
    // Replacing an entry must drop the old resource's link to this number, or FindEntry would lead
    // from the old resource to the new one's entry. Only this one link goes, since a shared
    // instance may stand under other numbers too.
    if (auto found = entries_.find(objectNumber); found != entries_.end()) {
        auto [first, last] = numbersOf_.equal_range(found->second.resource.get());
        for (auto at = first; at != last; ++at) {
            if (at->second == objectNumber) {
                numbersOf_.erase(at);
                break;
            }
        }
    }
    // Reads the pointer before the next line moves it away.
    numbersOf_.emplace(resource.get(), objectNumber);
    entries_[objectNumber] = Entry{0, std::move(resource)};
    return true;
}

// Uses are counted on the lowest number: a shared colour space registered under 8 and then 12 has
// its uses on entry 8, whichever number was asked for. It takes no lock itself, so callers must
// hold it.
ResourceRepositoryBase::Entry* ResourceRepositoryBase::FindEntry(const Resource* resource,
                                                                 uint32_t* objectNumber) {
    auto [first, last] = numbersOf_.equal_range(resource);
    if (first == last)
        return nullptr;
    uint32_t lowest = first->second;
    for (auto at = first; at != last; ++at)
        lowest = std::min(lowest, at->second);
    if (objectNumber != nullptr)
        *objectNumber = lowest;
    return &entries_.at(lowest);
}

const ResourceRepositoryBase::Entry* ResourceRepositoryBase::FindEntry(
    const Resource* resource) const {
    return const_cast<ResourceRepositoryBase*>(this)->FindEntry(resource, nullptr);
}

void ResourceRepositoryBase::AddUse(const Resource* resource) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (resource == nullptr)
        return;
    uint32_t objectNumber = 0;
    Entry* entry = FindEntry(resource, &objectNumber);
    if (entry == nullptr)
        return;
    // Counted before the reload, so the use stands even if the data cannot be loaded, and needs
    // its ReleaseUse all the same.
    ++entry->useCount;
    if (entry->resource->IsLoaded() || !entry->resource->HasReference() ||
        loading_.count(objectNumber) != 0)
        return;
    // Keeps the resource alive through Reload, because a nested load could replace the entry that
    // owns it.
    std::shared_ptr<Resource> held = entry->resource;
    try {
        LoadScope scope(*this, objectNumber);
        held->Reload(&owner_);
    } catch (const std::runtime_error&) {
        // Nested too deeply for now: the data stays unloaded and a later use tries again.
    }
}

void ResourceRepositoryBase::ReleaseUse(const Resource* resource) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (resource == nullptr)
        return;
    uint32_t objectNumber = 0;
    Entry* entry = FindEntry(resource, &objectNumber);
    if (entry == nullptr || entry->useCount < 1)
        return;
    // Only the data goes at zero; the entry stays, and the next AddUse reloads it. A resource in
    // the middle of its own load is left alone, as unloading would pull the data from under it.
    if (--entry->useCount == 0 && loading_.count(objectNumber) == 0)
        entry->resource->Unload();
}

int32_t ResourceRepositoryBase::GetUseCount(const Resource* resource) const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    const Entry* entry = FindEntry(resource);
    // Tells an unregistered resource, -1, from a registered one without uses, 0.
    return entry == nullptr ? -1 : entry->useCount;
}

size_t ResourceRepositoryBase::GetEntryCount() const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return entries_.size();
}

std::vector<std::shared_ptr<Resource>> ResourceRepositoryBase::GetAllAny() const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // The copies keep the resources alive after the lock is released; one registered under two
    // numbers appears twice.
    std::vector<std::shared_ptr<Resource>> all;
    all.reserve(entries_.size());
    for (const auto& [number, entry] : entries_)
        all.push_back(entry.resource);
    return all;
}

}  // namespace Core
