#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string_view>

#include "engine/document/structure/name_tree_map.h"

namespace Core {

class PDFFile;
class PDFObjectDictionary;
class PDFObjectReference;

// The name trees of a catalog's /Names dictionary, each flattened into one map. Keys of /Names
// other than these ten are neither read nor written back.
class CatalogNameTrees {
public:
    enum Slot : size_t {
        kDests = 0,
        kAP,
        kJavaScript,
        kPages,
        kTemplates,
        kIDS,
        kURLS,
        kEmbeddedFiles,
        kAlternatePresentations,
        kRenditions,
        kSlotCount,
    };

    explicit CatalogNameTrees(PDFFile& file);

    // The /Names key a slot is read from and written to.
    static std::string_view KeyOf(Slot slot) noexcept;

    // Loads each of the ten keys present in the dictionary into its map.
    void Load(const PDFObjectDictionary& names);
    // A new /Names dictionary holding one leaf per non-empty map, registered with the file;
    // none when every map is empty.
    std::shared_ptr<PDFObjectReference> Save();

    NameTreeMap& Get(Slot slot) { return maps_[slot]; }
    const NameTreeMap& Get(Slot slot) const { return maps_[slot]; }
    bool IsEmpty() const noexcept;

private:
    PDFFile& file_;
    std::array<NameTreeMap, kSlotCount> maps_;
};

}  // namespace Core
