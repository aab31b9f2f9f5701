#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>

namespace Core {

class PDFFile;
class PDFObject;
class PDFObjectReference;
class PDFObjectResolver;

// A name tree flattened into one map. Keys are the string bytes; std::string compares them as
// unsigned bytes, which is the order of keys in every leaf we write.
class NameTreeMap {
public:
    using Entries = std::map<std::string, std::shared_ptr<PDFObject>, std::less<>>;

    // Adds every entry of the tree below the node (a dictionary or a reference to one).
    // Malformed nodes, keys and arrays are skipped; a node met twice adds nothing again, so
    // /Kids cycles end.
    void Load(const PDFObject* node, PDFObjectResolver& file);
    // The value stored under the key, empty when absent.
    std::shared_ptr<PDFObject> Find(std::string_view key) const;
    // Inserts or replaces; a null object removes the key.
    void Set(std::string key, std::shared_ptr<PDFObject> object);
    void Clear() noexcept { entries_.clear(); }

    bool IsEmpty() const noexcept { return entries_.empty(); }
    size_t GetCount() const noexcept { return entries_.size(); }
    const Entries& GetEntries() const noexcept { return entries_; }

    // One new leaf << /Names [key value ...] >> registered with the file; none for an empty map.
    std::shared_ptr<PDFObjectReference> Save(PDFFile& file) const;

private:
    void LoadNode(const PDFObject* node, PDFObjectResolver& file,
                  std::unordered_set<uint32_t>& visited, int depth);

    Entries entries_;
};

}  // namespace Core
