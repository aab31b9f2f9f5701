#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <unordered_map>
#include <vector>

namespace Core {

class PDFObject;
class Repository;
class Resource;

// The entries of one resource kind of a document: resources that came from indirect objects,
// by object number (the generation plays no part), with the number of page resource tables
// that use each. A resource nobody uses drops its loaded data and loads it again when it is
// used anew.
//
// While an object loads, its number is marked as in progress: a request for the same number
// before the load ends (a form that paints itself, an Indexed space whose base is itself, a
// pattern that fills with itself, directly or through other resources) fails with
// CResources_Exception instead of recursing, and so does a load nested deeper than the
// owner's limit.
//
// All repositories of a document share the owner's recursive lock, so that a load that reaches
// other kinds (a form's resources, a colour space's base) never waits for a second lock.
class ResourceRepositoryBase {
public:
    ResourceRepositoryBase(Repository& owner, std::recursive_mutex& lock);
    ResourceRepositoryBase(const ResourceRepositoryBase&) = delete;
    ResourceRepositoryBase& operator=(const ResourceRepositoryBase&) = delete;

    // One more user of the resource: its count goes up and unloaded data is loaded again from
    // its reference. A resource in no entry is not counted.
    void AddUse(const Resource* resource);
    // One user less; the last one unloads the resource's data. The entry stays.
    void ReleaseUse(const Resource* resource);
    // The use count of the resource's first entry (lowest object number); -1 without one.
    int32_t GetUseCount(const Resource* resource) const;
    size_t GetEntryCount() const;

protected:
    ~ResourceRepositoryBase();

    // What the typed repository builds for an object; see ResourceRepository::CreateResource.
    virtual std::shared_ptr<Resource> CreateAny(PDFObject* object) = 0;

    std::shared_ptr<Resource> GetAny(PDFObject* object);
    std::shared_ptr<Resource> GetAnyByNumber(uint32_t objectNumber);
    std::shared_ptr<Resource> LoadAnyByNumber(uint32_t objectNumber);
    bool RegisterAny(uint32_t objectNumber, std::shared_ptr<Resource> resource);
    std::vector<std::shared_ptr<Resource>> GetAllAny() const;

    Repository& Owner() const noexcept { return owner_; }
    // The document's one lock, for state a repository keeps beside its entries.
    std::recursive_mutex& SharedLock() const noexcept { return lock_; }

private:
    struct Entry {
        int32_t useCount = 0;
        std::shared_ptr<Resource> resource;
    };
    // Marks a number as loading and counts the owner's nesting for the scope of a load.
    class LoadScope;

    // The entry that holds the resource with the lowest object number, or null.
    Entry* FindEntry(const Resource* resource, uint32_t* objectNumber);
    const Entry* FindEntry(const Resource* resource) const;

    Repository& owner_;
    std::recursive_mutex& lock_;
    std::map<uint32_t, Entry> entries_;
    // Which numbers hold a resource, so that uses are found without walking the entries.
    std::unordered_multimap<const Resource*, uint32_t> numbersOf_;
    std::set<uint32_t> loading_;
};

// The repository of resources of class T. CreateResource is the loader of the kind: it builds
// a new T for a PDF object and loads it, or answers none for an object the kind does not know.
template <class T>
class ResourceRepository : public ResourceRepositoryBase {
public:
    virtual std::shared_ptr<T> CreateResource(PDFObject* object) = 0;

    // The resource for a PDF object: a reference goes through GetByNumber, any other object is
    // built anew on every request and entered nowhere.
    std::shared_ptr<T> GetResource(PDFObject* object) { return Cast(GetAny(object)); }
    // The entry of the number, loaded when there is none, with one more use.
    std::shared_ptr<T> GetByNumber(uint32_t objectNumber) {
        return Cast(GetAnyByNumber(objectNumber));
    }
    // Loads the object of the number and enters the result with use count 0; none for a null
    // or missing object, which enters nothing.
    std::shared_ptr<T> LoadByNumber(uint32_t objectNumber) {
        return Cast(LoadAnyByNumber(objectNumber));
    }
    // The resource becomes the entry of the number (use count 0), replacing the entry held
    // before; false for an empty resource.
    bool Register(uint32_t objectNumber, std::shared_ptr<T> resource) {
        return RegisterAny(objectNumber, std::move(resource));
    }
    // Every entry's resource in ascending object number.
    std::vector<std::shared_ptr<T>> GetAll() const {
        std::vector<std::shared_ptr<T>> all;
        for (std::shared_ptr<Resource>& resource : GetAllAny())
            all.push_back(Cast(std::move(resource)));
        return all;
    }

protected:
    using ResourceRepositoryBase::ResourceRepositoryBase;
    ~ResourceRepository() = default;

private:
    std::shared_ptr<Resource> CreateAny(PDFObject* object) final { return CreateResource(object); }
    static std::shared_ptr<T> Cast(std::shared_ptr<Resource> resource) {
        return std::static_pointer_cast<T>(std::move(resource));
    }
};

}  // namespace Core
