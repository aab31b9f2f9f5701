#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/syntax/objects/pdf_dictionary_entries.h"
#include "engine/syntax/objects/pdf_object.h"

namespace Core {

class PDFObjectDictionary final : public PDFObject {
public:
    PDFObjectDictionary() noexcept : PDFObject(EPOT_Dictionary) {}
    // A deep copy.
    PDFObjectDictionary(const PDFObjectDictionary& other);

    static bool ClassOf(const PDFObject& object) noexcept {
        return object.GetType() == EPOT_Dictionary;
    }

    size_t GetCount() const noexcept { return entries_.size(); }
    const PDFDictionaryEntries& GetEntries() const noexcept { return entries_; }

    // The value under the key, still owned by the dictionary; null when absent. References are
    // not resolved.
    PDFObject* GetObject(std::string_view key);
    const PDFObject* GetObject(std::string_view key) const;
    // Stores a clone of the object, replacing the value held before.
    void SetObject(std::string_view key, const PDFObject& object);
    // Stores the object itself (no copy is made); a null pointer stores a null object.
    void SetObject(std::string_view key, std::unique_ptr<PDFObject> object);
    // All entries replaced by these, in the order a file lists them (a later entry of a key
    // replaces an earlier one); their values are moved in. The entries' block comes from the pool
    // when one is given.
    void SetListedEntries(std::span<PDFDictionaryEntries::value_type> listed,
                          ObjectPool* pool = nullptr) {
        entries_.assign_listed(listed, pool);
    }
    // Takes the entry out; the caller owns the value. Null when absent.
    std::unique_ptr<PDFObject> RemoveObject(std::string_view key);
    // Removes and destroys /Metadata; answers whether there was one.
    bool RemoveMetadata();

    // /Subtype resolved as a name. std::runtime_error "Dictionary have not entry: Subtype" when
    // absent, "Bad object type" when it is no name.
    std::string GetSubtype(PDFObjectResolver& file) const;
    // Without a /Type (/Subtype) entry: !required. Otherwise whether the value, resolved as a
    // name ("Bad object type" when it is none), equals the name.
    bool CheckType(PDFObjectResolver& file, std::string_view name, bool required) const;
    bool CheckSubtype(PDFObjectResolver& file, std::string_view name, bool required) const;

    void Save(OutputBuffer& out) override;
    std::unique_ptr<PDFObject> Clone() const override;
    bool IsEqual(const PDFObject* other) const override;

    // The entries as Save writes them, without the brackets; streams write theirs this way.
    void SaveEntries(OutputBuffer& out);

private:
    bool CheckName(PDFObjectResolver& file, std::string_view key, std::string_view name,
                   bool required) const;

    PDFDictionaryEntries entries_;
};

}  // namespace Core
