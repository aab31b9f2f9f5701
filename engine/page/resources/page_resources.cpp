/*
 * Maps resource names to shared resources for one content owner and counts, beside each name, the
 * repository uses taken through it. Get looks through the built-in colour spaces, the kind's
 * table, the dictionary kept by Load and then the parent; what the dictionary yields is loaded
 * through the repository and entered, so the next Get ends at the table. ReleaseResource and
 * ReleaseAll work from those counts, so they can give uses back only while the entries are still
 * there. For written content, AddResource hands out names and BuildDictionary turns the tables
 * into a dictionary.
 */
#include "engine/page/resources/page_resources.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "engine/page/resources/repository.h"
#include "engine/page/resources/x_object.h"
#include "engine/render/colour/color_space.h"
#include "engine/render/colour/color_space_device.h"
#include "engine/render/colour/color_space_pattern.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"

namespace Core {

namespace {

// Indexed by kind number, as is kPrefixes, so both must keep the order of the Resource kinds.
constexpr std::array<std::string_view, PageResources::kKindCount> kKeys = {
    "ExtGState", "ColorSpace", "Pattern", "Shading", "XObject", "Font", "Properties"};
constexpr std::array<std::string_view, PageResources::kKindCount> kPrefixes = {
    "Gs", "Cs", "P", "Sh", "X", "F", ""};
// The position counts: builtIn_ holds the colour space of kBuiltInNames[i] at i, and the
// constructor's fallback list follows the same order.
constexpr std::array<std::string_view, 4> kBuiltInNames = {"DeviceGray", "DeviceRGB", "DeviceCMYK",
                                                           "Pattern"};

}  // namespace

namespace {

// The first entry whose name is not before `name`.
template <typename Entries>
auto LowerBound(Entries& entries, std::string_view name) {
    // A binary search, so the entries must stay sorted by name as strings compare: "F10" stands
    // before "F2".
    return std::lower_bound(
        entries.begin(), entries.end(), name,
        [](const auto& entry, std::string_view key) { return entry.name < key; });
}

}  // namespace

// The bound may be the end or a later name, so both are checked: with F0 and F2 in the table, a
// search for F1 stops at F2 and answers null. The pointer holds until the next Put or Erase, which
// may move the entries.
const PageResources::NameTable::Entry* PageResources::NameTable::Find(std::string_view name) const {
    auto at = LowerBound(entries, name);
    return at != entries.end() && at->name == name ? &*at : nullptr;
}

PageResources::NameTable::Entry* PageResources::NameTable::Find(std::string_view name) {
    auto at = LowerBound(entries, name);
    return at != entries.end() && at->name == name ? &*at : nullptr;
}

const std::string* PageResources::NameTable::NameOf(const Resource* resource) const {
    // In name order, so the first found is the first name.
    for (const Entry& entry : entries) {
        // Compared by identity: an equal resource in another object is not found. The answer
        // points into the entry and is gone when the entry is.
        if (entry.resource.get() == resource)
            return &entry.name;
    }
    return nullptr;
}

std::shared_ptr<Resource> PageResources::NameTable::Put(const std::string& name,
                                                        std::shared_ptr<Resource> resource) {
    auto at = LowerBound(entries, name);
    if (at != entries.end() && at->name == name) {
        std::shared_ptr<Resource> previous = std::move(at->resource);
        at->resource = std::move(resource);
        // The uses counted so far belonged to the resource handed back, so the new one starts at
        // 0. Callers that carry uses over set them after Put, as LoadFromSource and TakeOver do.
        at->uses = 0;
        return previous;
    }
    // `at` is the first entry after the new name, so inserting before it keeps the order
    // LowerBound relies on.
    entries.insert(at, Entry{name, std::move(resource), 0});
    return nullptr;
}

std::shared_ptr<Resource> PageResources::NameTable::Erase(std::string_view name) {
    auto at = LowerBound(entries, name);
    if (at == entries.end() || at->name != name)
        return nullptr;
    std::shared_ptr<Resource> resource = std::move(at->resource);
    entries.erase(at);
    return resource;
}

void PageResources::NameTable::Clear() {
    // Swapping with a fresh vector gives the storage back, where clear() would keep the capacity.
    // The entries are destroyed with the temporary, when this table is already empty.
    std::vector<Entry>().swap(entries);
}

PageResources::PageResources(Repository* repository) : repository_(repository) {
    for (size_t i = 0; i < kBuiltInNames.size(); ++i) {
        PDFObjectName name{std::string(kBuiltInNames[i])};
        if (repository_ != nullptr)
            builtIn_[i] = repository_->GetColorSpace(&name);
    }
    // Without a repository the built-in names still resolve, to the shared objects; names from the
    // source do not, as LoadFromSource needs the repository.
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
    // A new copy, not a change in place, since XObjects loaded earlier were handed the old one.
    // The tables stay as they are, so a name already entered keeps its resource after a second
    // Load.
    source_ = dictionary == nullptr ? nullptr : std::make_shared<PDFObjectDictionary>(*dictionary);
}

PDFFile& PageResources::GetFile() const {
    // Precondition: the constructor was given a repository.
    return repository_->GetPDFFile();
}

// Answers the address of the slot, so null means that the name is not a built-in one, whatever the
// slot holds.
const std::shared_ptr<ColorSpace>* PageResources::BuiltIn(std::string_view name) const {
    for (size_t i = 0; i < kBuiltInNames.size(); ++i) {
        if (name == kBuiltInNames[i])
            return &builtIn_[i];
    }
    return nullptr;
}

const PageResources::NameTable& PageResources::Read(int32_t kind) const {
    // One empty table serves the kinds that have none, so reading does not make a table.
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

PageResources::Table PageResources::GetTable(int32_t kind) const {
    Table table;
    if (IsKind(kind)) {
        for (const NameTable::Entry& entry : Read(kind).entries)
            table.emplace(entry.name, entry.resource);
    }
    return table;
}

std::shared_ptr<Resource> PageResources::Get(std::string_view name, int32_t kind) {
    if (!IsKind(kind))
        return nullptr;
    // Checked first, so a built-in name wins over an entry of that name in the table or the
    // source. No use is counted here for these.
    if (kind == Resource::kColorSpace) {
        if (const std::shared_ptr<ColorSpace>* space = BuiltIn(name))
            return *space;
    }
    if (tables_[static_cast<size_t>(kind)] != nullptr) {
        if (NameTable::Entry* found = tables_[static_cast<size_t>(kind)]->Find(name)) {
            // An entry with an empty resource still ends the search: null is answered without
            // asking the source or the parent. The repository's use and the entry's count rise
            // together, so the count tells how many to give back.
            if (found->resource != nullptr && repository_ != nullptr) {
                repository_->AddUse(found->resource);
                ++found->uses;
            }
            return found->resource;
        }
    }
    if (std::shared_ptr<Resource> loaded = LoadFromSource(name, kind))
        return loaded;
    // The parent counts the use in its own table; releasing the name here does not touch it.
    return parent_ != nullptr ? parent_->Get(name, kind) : nullptr;
}

std::shared_ptr<Resource> PageResources::LoadFromSource(std::string_view name, int32_t kind) {
    // Property lists are not loaded here: they are read through FindEntry or entered by Replace.
    if (source_ == nullptr || repository_ == nullptr || kind == Resource::kPropertyList)
        return nullptr;
    PDFObject* entry = source_->GetObject(KeyOf(kind));
    if (entry == nullptr)
        return nullptr;
    // The sub-dictionary of a kind may be held by reference, which is why AsDictionary is given
    // the file.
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
                // Done before the XObject is entered or answered, so a caller of Get receives it
                // with this owner's source already handed over.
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
    // A load that gives nothing leaves no entry: Get goes on to the parent, and a later Get tries
    // the source again.
    if (resource != nullptr) {
        NameTable& table = Write(kind);
        table.Put(std::string(name), resource);
        // The repository's Get took the first use.
        table.Find(name)->uses = 1;
    }
    return resource;
}

// Looks at the sources and not at the tables, so a name entered by AddResource or Replace alone is
// not reported.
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
        // A nearer source hides the parent's entry of the same name. The object stays owned by the
        // dictionary that holds it, not by the caller.
        if (const PDFObject* found = names != nullptr ? names->GetObject(name) : nullptr)
            return found;
    }
    return parent_ != nullptr ? parent_->FindEntry(name, kind) : nullptr;
}

std::string PageResources::GetName(const Resource* resource) const {
    if (resource == nullptr || !IsKind(resource->GetKind()))
        return {};
    // Get answers the built-in spaces without entering them, so they are matched by identity
    // before the table is searched.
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
    // The name is taken before the font is moved into the answer, because AddResource needs the
    // pointer. If the repository answers the same font again, its entry is found and the name is
    // the same.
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
    // Asked before the property-list check below, so a property list that Replace entered still
    // answers its name.
    if (const std::string* name = table.NameOf(resource.get()))
        return *name;
    if (kind == Resource::kPropertyList)
        return {};
    const std::string_view prefix = PrefixOf(kind);
    std::string name;
    // Starting at the table's size often meets a free name at once, and names that do not count up
    // from 0 make it go on. With F0 and F2 in the table the size is 2, F2 is taken, and the new
    // font becomes F3.
    for (size_t number = table.entries.size();; ++number) {
        // The largest 64-bit number has 20 digits, so to_chars has room enough.
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
        name.assign(prefix);
        name.append(digits, end);
        if (table.Find(name) == nullptr)
            break;
    }
    table.Put(name, resource);
    return name;
}

std::shared_ptr<Resource> PageResources::Replace(const std::string& name,
                                                 std::shared_ptr<Resource> resource) {
    if (resource == nullptr || !IsKind(resource->GetKind()))
        return nullptr;
    // Read before the resource is moved into the table below.
    const int32_t kind = resource->GetKind();
    return Write(kind).Put(name, std::move(resource));
}

void PageResources::CopyFrom(PageResources& other, const std::string& name, int32_t kind) {
    // Get takes the use in the other table, while the entry made here starts with none, so that
    // use is the other's to give back.
    if (std::shared_ptr<Resource> resource = other.Get(name, kind))
        Replace(name, std::move(resource));
}

std::shared_ptr<Resource> PageResources::Remove(std::string_view name, int32_t kind) {
    if (!IsKind(kind) || tables_[static_cast<size_t>(kind)] == nullptr)
        return nullptr;
    // The source is not changed: a name it still has is loaded again by the next Get.
    return tables_[static_cast<size_t>(kind)]->Erase(name);
}

void PageResources::Remove(const Resource* resource) {
    if (resource == nullptr || !IsKind(resource->GetKind()))
        return;
    // Read directly and not through Write, so removing from a kind without a table does not make
    // one.
    NameTable* table = tables_[static_cast<size_t>(resource->GetKind())].get();
    if (table == nullptr)
        return;
    // NameOf points into the entry that Erase destroys, hence the copy. One name goes per call: a
    // resource entered under two names keeps the second.
    if (const std::string* name = table->NameOf(resource))
        table->Erase(std::string(*name));
}

void PageResources::ClearKind(int32_t kind) {
    if (IsKind(kind) && tables_[static_cast<size_t>(kind)] != nullptr)
        tables_[static_cast<size_t>(kind)]->Clear();
}

// The source and the parent stay, so a later Get can fill the tables again.
void PageResources::Clear() {
    for (const std::unique_ptr<NameTable>& table : tables_) {
        if (table != nullptr)
            table->Clear();
    }
}

void PageResources::ReleaseResource(std::string_view name, int32_t kind) {
    if (!IsKind(kind) || repository_ == nullptr || tables_[static_cast<size_t>(kind)] == nullptr)
        return;
    NameTable::Entry* found = tables_[static_cast<size_t>(kind)]->Find(name);
    // The count limits what is given back: after two Gets of a name, two calls release one use
    // each, and a third finds 0 and does nothing.
    if (found == nullptr || found->resource == nullptr || found->uses < 1)
        return;
    --found->uses;
    repository_->ReleaseUse(found->resource);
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
        std::vector<std::pair<std::shared_ptr<Resource>, int32_t>> uses;
        for (NameTable::Entry& entry : table->entries) {
            if (entry.uses > 0 && entry.resource != nullptr)
                uses.emplace_back(entry.resource, entry.uses);
            entry.uses = 0;
        }
        // The counts are already 0 here, so a release that comes back to this table does not give
        // the same use back twice. The copied pointers keep the resources alive until the loop is
        // done.
        for (const auto& [resource, count] : uses) {
            for (int32_t i = 0; i < count; ++i)
                repository_->ReleaseUse(resource);
        }
    }
}

int32_t PageResources::GetUses(std::string_view name, int32_t kind) const {
    if (!IsKind(kind))
        return 0;
    // Counts this table alone; uses taken through the parent show up there.
    const NameTable::Entry* found = Read(kind).Find(name);
    return found == nullptr ? 0 : found->uses;
}

void PageResources::TakeOver(PageResources& other) {
    for (int32_t kind = 0; kind < kKindCount; ++kind) {
        NameTable* from = other.tables_[static_cast<size_t>(kind)].get();
        if (from == nullptr)
            continue;
        for (NameTable::Entry& entry : from->entries) {
            // Inside the loop, so a kind whose table is empty on the other side does not get a
            // table here.
            NameTable& to = Write(kind);
            to.Put(entry.name, entry.resource);
            // The uses move without a call to the repository, whose totals stay as they were. A
            // name with 3 uses ends with 3 here and 0 there, so one side gives them back.
            to.Find(entry.name)->uses = entry.uses;
            entry.uses = 0;
        }
    }
}

// Works from the tables alone: a name that stands in the source but was not entered by a Get is
// not written.
std::unique_ptr<PDFObjectDictionary> PageResources::BuildDictionary() {
    auto dictionary = std::make_unique<PDFObjectDictionary>();
    for (int32_t kind = 0; kind < kKindCount; ++kind) {
        const std::vector<NameTable::Entry>& table = Read(kind).entries;
        if (table.empty())
            continue;
        auto entries = std::make_unique<PDFObjectDictionary>();
        for (const NameTable::Entry& entry : table) {
            if (entry.resource == nullptr)
                continue;
            if (std::unique_ptr<PDFObject> saved = entry.resource->Save(repository_))
                entries->SetObject(entry.name, std::move(saved));
        }
        // The key is set for a kind with entries even when none of them gave a saved form.
        dictionary->SetObject(KeyOf(kind), std::move(entries));
    }
    if (dictionary->GetCount() == 0)
        return nullptr;
    return dictionary;
}

}  // namespace Core
