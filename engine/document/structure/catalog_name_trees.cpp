/*
 * Moves the name trees of a /Names dictionary into one map per slot and back. The slot number ties
 * it together: it indexes both the key table and the maps.
 */
#include "engine/document/structure/catalog_name_trees.h"

#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"

namespace Core {
namespace {

// The order must match the Slot enumeration; a swapped pair would load and save trees under the
// wrong key.
constexpr std::string_view kKeys[CatalogNameTrees::kSlotCount] = {
    "Dests",
    "AP",
    "JavaScript",
    "Pages",
    "Templates",
    "IDS",
    "URLS",
    "EmbeddedFiles",
    "AlternatePresentations",
    "Renditions",
};

}  // namespace

CatalogNameTrees::CatalogNameTrees(PDFFile& file) : file_(file) {}

std::string_view CatalogNameTrees::KeyOf(Slot slot) noexcept {
    return slot < kSlotCount ? kKeys[slot] : std::string_view();
}

void CatalogNameTrees::Load(const PDFObjectDictionary& names) {
    for (size_t slot = 0; slot < kSlotCount; ++slot) {
        // A key that is absent leaves its map as it was.
        if (const PDFObject* tree = names.GetObject(kKeys[slot])) {
            maps_[slot].Load(tree, file_);
        }
    }
}

std::shared_ptr<PDFObjectReference> CatalogNameTrees::Save() {
    auto names = std::make_shared<PDFObjectDictionary>();
    for (size_t slot = 0; slot < kSlotCount; ++slot) {
        // A map that gives no leaf adds no key, so a count of zero below means there is nothing to
        // register.
        if (std::shared_ptr<PDFObjectReference> leaf = maps_[slot].Save(file_)) {
            names->SetObject(kKeys[slot], *leaf);
        }
    }
    if (names->GetCount() == 0) {
        return nullptr;
    }
    return file_.AddIndirectObject(std::move(names));
}

bool CatalogNameTrees::IsEmpty() const noexcept {
    for (const NameTreeMap& map : maps_) {
        if (!map.IsEmpty()) {
            return false;
        }
    }
    return true;
}

}  // namespace Core
