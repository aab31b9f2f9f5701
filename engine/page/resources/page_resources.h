#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/fonts/font_family_handle.h"
#include "engine/page/resources/core_font.h"
#include "engine/render/colour/resource_name_table.h"

namespace Core {

class ColorSpace;
class PDFFile;
class PDFObject;
class PDFObjectDictionary;
class Repository;
class Resource;

// The resource names of one content owner (a page, a form, a tiling pattern, an appearance):
// one table per resource kind from name to shared resource. Names are resolved on demand
// from the owner's Resources dictionary, with the document's repository as the cache of the
// objects, and then from the parent's tables; content that is written gets fresh names by
// kind, and the Resources dictionary is built again from the tables.
class PageResources final : public ResourceNameTable {
public:
    static constexpr int32_t kKindCount = 7;

    // Empty tables without source and parent; the four built-in colour spaces (DeviceGray,
    // DeviceRGB, DeviceCMYK, Pattern) are asked of the repository.
    explicit PageResources(Repository* repository);
    ~PageResources();
    PageResources(const PageResources&) = delete;
    PageResources& operator=(const PageResources&) = delete;

    // The Resources dictionary to resolve names from, copied; nothing is resolved yet. Null
    // leaves no source.
    void Load(const PDFObjectDictionary* dictionary);
    // The copy Load keeps; null without one.
    const PDFObjectDictionary* GetSource() const noexcept { return source_.get(); }
    void SetParent(std::shared_ptr<PageResources> parent) { parent_ = std::move(parent); }
    const std::shared_ptr<PageResources>& GetParent() const noexcept { return parent_; }
    Repository* GetRepository() const noexcept { return repository_; }
    PDFFile& GetFile() const;

    // The resource of the kind under the name: the built-in colour spaces by their names, then
    // this table (one more use in the repository), then the source (entered here), then the
    // parent. None when found nowhere. Errors of the repository's loaders pass on.
    std::shared_ptr<Resource> Get(std::string_view name, int32_t kind);
    // Whether the source (or the parent's) has an entry of the kind under the name, whether or
    // not it loads.
    bool Names(std::string_view name, int32_t kind) const;
    // The entry of the kind under the name as the source (or the parent's) holds it, a
    // reference not resolved; null when there is none. Property lists are found only so.
    const PDFObject* FindEntry(std::string_view name, int32_t kind) const;
    // The name of the resource, entered under the first free name of its kind's prefix and a
    // number counting from the table's size when it is not in the table yet. The built-in
    // colour spaces answer their names and property lists the empty name, entering nothing.
    std::string AddResource(const std::shared_ptr<Resource>& resource) override;
    // The repository's font of the family and style (its default font when it has none of
    // them), entered here: the font with its name, size 0. Without a repository or a font, an
    // invalid one.
    CCore_Font AddFont(const FontFamilyHandle& family, int32_t style);
    // The built-in colour space's name, or the (first) name of the resource in its kind's
    // table; empty when it has none.
    std::string GetName(const Resource* resource) const;
    // The name maps to the resource in the table of its kind; answers the resource that held
    // the name there before. An empty resource changes nothing.
    std::shared_ptr<Resource> Replace(const std::string& name, std::shared_ptr<Resource> resource);
    // The other table's resource of the name (by its Get), entered here under the same name.
    void CopyFrom(PageResources& other, const std::string& name, int32_t kind);
    // Every entry of the other table becomes this table's under the same name, with the uses
    // the other held in the repository; the other keeps its names without uses.
    void TakeOver(PageResources& other);
    // Takes the name out of the kind's table; answers its resource.
    std::shared_ptr<Resource> Remove(std::string_view name, int32_t kind);
    // Takes the resource's entry out of the table of its kind.
    void Remove(const Resource* resource);
    void ClearKind(int32_t kind);
    void Clear();
    // One use less in the repository for the resource under the name, when the table holds
    // one; the entry stays.
    void ReleaseResource(std::string_view name, int32_t kind);
    // Gives back every use the table holds of the resources of the kinds other than fonts,
    // which stay in use: one for each Get that found or loaded the name.
    void ReleaseAll();
    // The uses the table holds in the repository of the resource under the name.
    int32_t GetUses(std::string_view name, int32_t kind) const;
    // The Resources dictionary of the tables: one sub-dictionary per kind that has entries,
    // each entry the resource's saved form. None when nothing at all is written.
    std::unique_ptr<PDFObjectDictionary> BuildDictionary();

    // The table of one kind, by name: a copy, for readers that look at the names.
    using Table = std::map<std::string, std::shared_ptr<Resource>, std::less<>>;
    Table GetTable(int32_t kind) const;

    // The Resources dictionary key of a kind ("ExtGState" ... "Properties") and the prefix of
    // its new names ("Gs", "Cs", "P", "Sh", "X", "F"; none for property lists).
    static std::string_view KeyOf(int32_t kind);
    static std::string_view PrefixOf(int32_t kind);

private:
    // The names of one kind, in name order, each with its resource and the uses taken in the
    // repository under it (every Get of the name takes one, and a content that names a resource
    // many times holds as many). One array: a page keeps its fonts' names after it unloads,
    // and a long document read page by page keeps the tables of every page, where a tree of
    // names with an index by resource and a tree of counts took a dozen blocks for three fonts.
    struct NameTable {
        struct Entry {
            std::string name;
            std::shared_ptr<Resource> resource;
            int32_t uses = 0;
        };
        std::vector<Entry> entries;

        const Entry* Find(std::string_view name) const;
        Entry* Find(std::string_view name);
        // The first name (in name order) of the resource, or null.
        const std::string* NameOf(const Resource* resource) const;
        // The name maps to the resource, without uses; answers the resource it held before.
        std::shared_ptr<Resource> Put(const std::string& name, std::shared_ptr<Resource> resource);
        std::shared_ptr<Resource> Erase(std::string_view name);
        void Clear();
    };

    static bool IsKind(int32_t kind) { return kind >= 0 && kind < kKindCount; }
    // The table of a kind (IsKind); an empty one when none was made.
    const NameTable& Read(int32_t kind) const;
    // The table of a kind (IsKind), made when it was not.
    NameTable& Write(int32_t kind);
    // The built-in colour space of the name, or null.
    const std::shared_ptr<ColorSpace>* BuiltIn(std::string_view name) const;
    std::shared_ptr<Resource> LoadFromSource(std::string_view name, int32_t kind);

    Repository* repository_;
    std::shared_ptr<PageResources> parent_;
    // Made when a name of the kind is entered: a page uses few of the kinds, and a long document
    // read page by page keeps each page's tables.
    std::array<std::unique_ptr<NameTable>, kKindCount> tables_;
    std::shared_ptr<PDFObjectDictionary> source_;
    // DeviceGray, DeviceRGB, DeviceCMYK and Pattern.
    std::array<std::shared_ptr<ColorSpace>, 4> builtIn_;
};

}  // namespace Core
