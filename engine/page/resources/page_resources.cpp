#include "engine/page/resources/page_resources.h"

#include <charconv>

#include "engine/page/resources/repository.h"
#include "engine/page/resources/x_object.h"
#include "engine/render/colour/color_space.h"
#include "engine/render/colour/color_space_device.h"
#include "engine/render/colour/color_space_pattern.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"

namespace Core {

namespace {

constexpr std::array<std::string_view, PageResources::kKindCount> kKeys = {
    "ExtGState", "ColorSpace", "Pattern", "Shading", "XObject", "Font", "Properties"};
constexpr std::array<std::string_view, PageResources::kKindCount> kPrefixes = {
    "Gs", "Cs", "P", "Sh", "X", "F", ""};
constexpr std::array<std::string_view, 4> kBuiltInNames = {"DeviceGray", "DeviceRGB", "DeviceCMYK",
                                                           "Pattern"};

}  // namespace

const std::string* PageResources::NameTable::NameOf(const Resource* resource) const {
    auto [first, last] = byResource.equal_range(resource);
    const std::string* best = nullptr;
    for (auto at = first; at != last; ++at) {
        if (best == nullptr || *at->second < *best)
            best = at->second;
    }
    return best;
}

std::shared_ptr<Resource> PageResources::NameTable::Put(const std::string& name,
                                                        std::shared_ptr<Resource> resource) {
    std::shared_ptr<Resource> previous = Erase(name);
    auto [at, inserted] = names.emplace(name, std::move(resource));
    byResource.emplace(at->second.get(), &at->first);
    return previous;
}

std::shared_ptr<Resource> PageResources::NameTable::Erase(std::string_view name) {
    auto found = names.find(name);
    if (found == names.end())
        return nullptr;
    auto [first, last] = byResource.equal_range(found->second.get());
    for (auto at = first; at != last; ++at) {
        if (at->second == &found->first) {
            byResource.erase(at);
            break;
        }
    }
    std::shared_ptr<Resource> resource = std::move(found->second);
    names.erase(found);
    if (auto counted = uses.find(name); counted != uses.end())
        uses.erase(counted);
    return resource;
}

void PageResources::NameTable::Clear() {
    byResource.clear();
    names.clear();
    uses.clear();
}

PageResources::PageResources(Repository* repository) : repository_(repository) {
    for (size_t i = 0; i < kBuiltInNames.size(); ++i) {
        PDFObjectName name{std::string(kBuiltInNames[i])};
        if (repository_ != nullptr)
            builtIn_[i] = repository_->GetColorSpace(&name);
    }
    if (repository_ == nullptr) {
        builtIn_ = {ColorSpaceDeviceGray::GetShared(), ColorSpaceDeviceRgb::GetShared(),
                    ColorSpaceDeviceCmyk::GetShared(), ColorSpacePattern::GetShared()};
    }
}

PageResources::~PageResources() = default;

std::string_view PageResources::KeyOf(int32_t kind) {
    return IsKind(kind) ? kKeys[static_cast<size_t>(kind)] : std::string_view();
}

std::string_view PageResources::PrefixOf(int32_t kind) {
    return IsKind(kind) ? kPrefixes[static_cast<size_t>(kind)] : std::string_view();
}

void PageResources::Load(const PDFObjectDictionary* dictionary) {
    source_ = dictionary == nullptr ? nullptr : std::make_shared<PDFObjectDictionary>(*dictionary);
}

PDFFile& PageResources::GetFile() const {
    return repository_->GetPDFFile();
}

const std::shared_ptr<ColorSpace>* PageResources::BuiltIn(std::string_view name) const {
    for (size_t i = 0; i < kBuiltInNames.size(); ++i) {
        if (name == kBuiltInNames[i])
            return &builtIn_[i];
    }
    return nullptr;
}

const PageResources::NameTable& PageResources::Read(int32_t kind) const {
    static const NameTable kNone;
    const std::unique_ptr<NameTable>& table = tables_[static_cast<size_t>(kind)];
    return table != nullptr ? *table : kNone;
}

PageResources::NameTable& PageResources::Write(int32_t kind) {
    std::unique_ptr<NameTable>& table = tables_[static_cast<size_t>(kind)];
    if (table == nullptr)
        table = std::make_unique<NameTable>();
    return *table;
}

const PageResources::Table& PageResources::GetTable(int32_t kind) const {
    static const Table kEmpty;
    return IsKind(kind) ? Read(kind).names : kEmpty;
}

std::shared_ptr<Resource> PageResources::Get(std::string_view name, int32_t kind) {
    if (!IsKind(kind))
        return nullptr;
    if (kind == Resource::kColorSpace) {
        if (const std::shared_ptr<ColorSpace>* space = BuiltIn(name))
            return *space;
    }
    const Table& table = Read(kind).names;
    if (auto found = table.find(name); found != table.end()) {
        if (found->second != nullptr && repository_ != nullptr) {
            repository_->AddUse(found->second);
            ++Write(kind).uses[found->first];
        }
        return found->second;
    }
    if (std::shared_ptr<Resource> loaded = LoadFromSource(name, kind))
        return loaded;
    return parent_ != nullptr ? parent_->Get(name, kind) : nullptr;
}

std::shared_ptr<Resource> PageResources::LoadFromSource(std::string_view name, int32_t kind) {
    if (source_ == nullptr || repository_ == nullptr || kind == Resource::kPropertyList)
        return nullptr;
    PDFObject* entry = source_->GetObject(KeyOf(kind));
    if (entry == nullptr)
        return nullptr;
    PDFObjectDictionary* names = entry->AsDictionary(repository_->GetFile());
    if (names == nullptr)
        return nullptr;
    PDFObject* object = names->GetObject(name);
    if (object == nullptr)
        return nullptr;
    std::shared_ptr<Resource> resource;
    switch (kind) {
        case Resource::kGraphicsState:
            resource = repository_->GetGraphicsState(object);
            break;
        case Resource::kColorSpace:
            resource = repository_->GetColorSpace(object);
            break;
        case Resource::kPattern:
            resource = repository_->GetPattern(object);
            break;
        case Resource::kShading:
            resource = repository_->GetShading(object);
            break;
        case Resource::kXObject:
            if (std::shared_ptr<XObject> xObject = repository_->GetXObject(object)) {
                xObject->InheritResources(source_, repository_);
                resource = std::move(xObject);
            }
            break;
        case Resource::kFont:
            resource = repository_->GetFont(object);
            break;
        default:
            break;
    }
    if (resource != nullptr) {
        NameTable& table = Write(kind);
        table.Put(std::string(name), resource);
        // The repository's Get took the first use.
        table.uses[std::string(name)] = 1;
    }
    return resource;
}

bool PageResources::Names(std::string_view name, int32_t kind) const {
    if (IsKind(kind) && source_ != nullptr && repository_ != nullptr) {
        PDFObject* entry = source_->GetObject(KeyOf(kind));
        PDFObjectDictionary* names =
            entry != nullptr ? entry->AsDictionary(repository_->GetFile()) : nullptr;
        if (names != nullptr && names->GetObject(name) != nullptr)
            return true;
    }
    return parent_ != nullptr && parent_->Names(name, kind);
}

const PDFObject* PageResources::FindEntry(std::string_view name, int32_t kind) const {
    if (IsKind(kind) && source_ != nullptr && repository_ != nullptr) {
        PDFObject* entry = source_->GetObject(KeyOf(kind));
        PDFObjectDictionary* names =
            entry != nullptr ? entry->AsDictionary(repository_->GetFile()) : nullptr;
        if (const PDFObject* found = names != nullptr ? names->GetObject(name) : nullptr)
            return found;
    }
    return parent_ != nullptr ? parent_->FindEntry(name, kind) : nullptr;
}

std::string PageResources::GetName(const Resource* resource) const {
    if (resource == nullptr || !IsKind(resource->GetKind()))
        return {};
    if (resource->GetKind() == Resource::kColorSpace) {
        for (size_t i = 0; i < builtIn_.size(); ++i) {
            if (builtIn_[i].get() == resource)
                return std::string(kBuiltInNames[i]);
        }
    }
    const std::string* name = Read(resource->GetKind()).NameOf(resource);
    return name != nullptr ? *name : std::string();
}

CCore_Font PageResources::AddFont(const FontFamilyHandle& family, int32_t style) {
    if (repository_ == nullptr) {
        return {};
    }
    std::shared_ptr<FontResource> font = repository_->GetFontByFamily(family, style);
    if (font == nullptr) {
        return {};
    }
    std::string name = AddResource(font);
    return CCore_Font(std::move(font), std::move(name));
}

std::string PageResources::AddResource(const std::shared_ptr<Resource>& resource) {
    if (resource == nullptr || !IsKind(resource->GetKind()))
        return {};
    const int32_t kind = resource->GetKind();
    if (kind == Resource::kColorSpace) {
        for (size_t i = 0; i < builtIn_.size(); ++i) {
            if (builtIn_[i] == resource)
                return std::string(kBuiltInNames[i]);
        }
    }
    NameTable& table = Write(kind);
    if (const std::string* name = table.NameOf(resource.get()))
        return *name;
    if (kind == Resource::kPropertyList)
        return {};
    const std::string_view prefix = PrefixOf(kind);
    std::string name;
    for (size_t number = table.names.size();; ++number) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
        name.assign(prefix);
        name.append(digits, end);
        if (table.names.find(name) == table.names.end())
            break;
    }
    table.Put(name, resource);
    return name;
}

std::shared_ptr<Resource> PageResources::Replace(const std::string& name,
                                                 std::shared_ptr<Resource> resource) {
    if (resource == nullptr || !IsKind(resource->GetKind()))
        return nullptr;
    const int32_t kind = resource->GetKind();
    return Write(kind).Put(name, std::move(resource));
}

void PageResources::CopyFrom(PageResources& other, const std::string& name, int32_t kind) {
    if (std::shared_ptr<Resource> resource = other.Get(name, kind))
        Replace(name, std::move(resource));
}

std::shared_ptr<Resource> PageResources::Remove(std::string_view name, int32_t kind) {
    if (!IsKind(kind) || tables_[static_cast<size_t>(kind)] == nullptr)
        return nullptr;
    return tables_[static_cast<size_t>(kind)]->Erase(name);
}

void PageResources::Remove(const Resource* resource) {
    if (resource == nullptr || !IsKind(resource->GetKind()))
        return;
    NameTable* table = tables_[static_cast<size_t>(resource->GetKind())].get();
    if (table == nullptr)
        return;
    if (const std::string* name = table->NameOf(resource))
        table->Erase(std::string(*name));
}

void PageResources::ClearKind(int32_t kind) {
    // A table made stays: a caller may hold it (GetTable).
    if (IsKind(kind) && tables_[static_cast<size_t>(kind)] != nullptr)
        tables_[static_cast<size_t>(kind)]->Clear();
}

void PageResources::Clear() {
    for (const std::unique_ptr<NameTable>& table : tables_) {
        if (table != nullptr)
            table->Clear();
    }
}

void PageResources::ReleaseResource(std::string_view name, int32_t kind) {
    if (!IsKind(kind) || repository_ == nullptr || tables_[static_cast<size_t>(kind)] == nullptr)
        return;
    NameTable& table = *tables_[static_cast<size_t>(kind)];
    auto found = table.names.find(name);
    auto counted = table.uses.find(name);
    if (found == table.names.end() || found->second == nullptr || counted == table.uses.end() ||
        counted->second < 1)
        return;
    --counted->second;
    repository_->ReleaseUse(found->second);
}

void PageResources::ReleaseAll() {
    if (repository_ == nullptr)
        return;
    for (int32_t kind : {Resource::kGraphicsState, Resource::kColorSpace, Resource::kPattern,
                         Resource::kShading, Resource::kXObject, Resource::kPropertyList}) {
        NameTable* table = tables_[static_cast<size_t>(kind)].get();
        if (table == nullptr)
            continue;
        // Taken out first: the last use of a form or a pattern unloads it, and its own table
        // gives its uses back in turn.
        std::map<std::string, int32_t, std::less<>> uses;
        uses.swap(table->uses);
        for (const auto& [name, count] : uses) {
            auto found = table->names.find(name);
            if (found == table->names.end() || found->second == nullptr)
                continue;
            for (int32_t i = 0; i < count; ++i)
                repository_->ReleaseUse(found->second);
        }
    }
}

int32_t PageResources::GetUses(std::string_view name, int32_t kind) const {
    if (!IsKind(kind))
        return 0;
    const NameTable& table = Read(kind);
    auto counted = table.uses.find(name);
    return counted == table.uses.end() ? 0 : counted->second;
}

void PageResources::TakeOver(PageResources& other) {
    for (int32_t kind = 0; kind < kKindCount; ++kind) {
        NameTable* from = other.tables_[static_cast<size_t>(kind)].get();
        if (from == nullptr)
            continue;
        for (const auto& [name, resource] : from->names) {
            NameTable& to = Write(kind);
            to.Put(name, resource);
            if (auto counted = from->uses.find(name); counted != from->uses.end())
                to.uses[name] = counted->second;
        }
        from->uses.clear();
    }
}

std::unique_ptr<PDFObjectDictionary> PageResources::BuildDictionary() {
    auto dictionary = std::make_unique<PDFObjectDictionary>();
    for (int32_t kind = 0; kind < kKindCount; ++kind) {
        const Table& table = Read(kind).names;
        if (table.empty())
            continue;
        auto entries = std::make_unique<PDFObjectDictionary>();
        for (const auto& [name, resource] : table) {
            if (resource == nullptr)
                continue;
            if (std::unique_ptr<PDFObject> saved = resource->Save(repository_))
                entries->SetObject(name, std::move(saved));
        }
        dictionary->SetObject(KeyOf(kind), std::move(entries));
    }
    if (dictionary->GetCount() == 0)
        return nullptr;
    return dictionary;
}

}  // namespace Core
