/*
 * Flattens a PDF name tree into one sorted map and writes the map back as a single leaf. Load
 * walks the nodes depth first and merges their pairs into entries_, which Find, Set and Save
 * share. Load does not empty the map first, so a second Load adds to what is there and replaces
 * equal keys.
 */
#include "engine/document/structure/name_tree_map.h"

#include "engine/document/structure/object_cast.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"

namespace Core {
namespace {

// Real name trees are a few levels deep; a deeper one is damage.
constexpr int kMaxNameTreeDepth = 64;

}  // namespace

void NameTreeMap::Load(const PDFObject* node, PDFObjectResolver& file) {
    std::unordered_set<uint32_t> visited;
    LoadNode(node, file, visited, 0);
}

void NameTreeMap::LoadNode(const PDFObject* node, PDFObjectResolver& file,
                           std::unordered_set<uint32_t>& visited, int depth) {
    if (node == nullptr || depth > kMaxNameTreeDepth) {
        return;
    }
    // The number is recorded before the node is resolved, because only a reference can lead back
    // to a node already walked. Direct nodes are bounded by the depth limit alone.
    if (const auto* reference = DirectAs<PDFObjectReference>(node)) {
        if (!visited.insert(reference->GetObjectNumber()).second) {
            return;
        }
    }
    const auto* dictionary = DirectAs<PDFObjectDictionary>(node->Resolve(file));
    if (dictionary == nullptr) {
        return;
    }
    if (const PDFObject* names = dictionary->GetObject("Names")) {
        const auto* array = DirectAs<PDFObjectArray>(names->Resolve(file));
        if (array == nullptr) {
            return;
        }
        // A last key without a value is dropped.
        for (size_t i = 0; i + 1 < array->GetCount(); i += 2) {
            const auto* key = DirectAs<PDFObjectString>(array->Get(i)->Resolve(file));
            if (key == nullptr) {
                continue;
            }
            // The value is cloned without being resolved, so a reference stays a reference and the
            // map owns its copy. On a duplicate key the pair read last wins.
            entries_.insert_or_assign(key->GetValue(),
                                      std::shared_ptr<PDFObject>(array->Get(i + 1)->Clone()));
        }
        return;
    }
    if (const PDFObject* kids = dictionary->GetObject("Kids")) {
        const auto* array = DirectAs<PDFObjectArray>(kids->Resolve(file));
        if (array == nullptr) {
            return;
        }
        for (size_t i = 0; i < array->GetCount(); ++i) {
            LoadNode(array->Get(i), file, visited, depth + 1);
        }
    }
}

std::shared_ptr<PDFObject> NameTreeMap::Find(std::string_view key) const {
    auto found = entries_.find(key);
    return found == entries_.end() ? nullptr : found->second;
}

void NameTreeMap::Set(std::string key, std::shared_ptr<PDFObject> object) {
    if (object == nullptr) {
        entries_.erase(key);
        return;
    }
    entries_.insert_or_assign(std::move(key), std::move(object));
}

std::shared_ptr<PDFObjectReference> NameTreeMap::Save(PDFFile& file) const {
    if (entries_.empty()) {
        return nullptr;
    }
    auto names = std::make_unique<PDFObjectArray>();
    // The map iterates in ascending key order, as a name tree leaf requires. A key read from a hex
    // string is written as a literal one.
    for (const auto& [key, value] : entries_) {
        names->Add(std::make_unique<PDFObjectLiteral>(key));
        names->Add(value->Clone());
    }
    auto leaf = std::make_shared<PDFObjectDictionary>();
    leaf->SetObject("Names", std::move(names));
    return file.AddIndirectObject(std::move(leaf));
}

}  // namespace Core
