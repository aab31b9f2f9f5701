// Loads the outline, the action chains and the attachments of arbitrary files the way the
// engine document does, then edits the outline and undoes the edits. Engine exceptions are the
// expected answer to damage; anything else (a crash, a hang, a leak) is a fault.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/base/runtime/core_exception.h"
#include "engine/document/filespec/pdf_file_specification.h"
#include "engine/document/structure/catalog_name_trees.h"
#include "engine/document/structure/embedded_file_manager.h"
#include "engine/document/structure/pdf_action_tree.h"
#include "engine/document/structure/pdf_outline_hierarchy.h"
#include "engine/document/structure/pdf_root.h"
#include "engine/edit/undo/multiple_action.h"
#include "engine/page/wrappers/pdf_object_wrapper.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"
#include "engine/syntax/parser/xref_table.h"
#include "fuzz/fuzz_input_file.h"
#include "fuzz/fuzz_open_file.h"

namespace {

using Node = Core::PDFOutlineHierarchy::Node;

// Loads one action value into a tree and saves it again, so both directions run. Null returns at
// once, which lets callers pass a lookup's result unchecked. The exception is caught here, for
// each value, so a damaged chain ends only its own check and the walk over the outline goes on.
void Actions(Core::CPDF_Root& root, const Core::PDFObject* value) {
    if (value == nullptr) {
        return;
    }
    try {
        Core::PDFActionTree tree(&root);
        tree.Load(Core::CPDF_Dictionary(value, 39, "Wrong Action"));
        (void)tree.Save();
    } catch (const Core::CCore_Exception&) {
    }
}

// Depth first: an item is read before its children, and a null parent stands for the top level.
// The getters' results are dropped, as the calls matter only for the reading they do. An engine
// exception from a getter is not caught here: it ends the whole walk, and Exercise then skips Edit
// too.
void Items(Core::PDFOutlineHierarchy& outline, Core::CPDF_Root& root, Node* parent) {
    for (Node* item = outline.GetFirstChild(parent); item != nullptr; item = item->GetNext()) {
        (void)outline.GetTitle(item);
        (void)outline.GetColor(item);
        (void)outline.GetFlags(item);
        (void)outline.GetCount(item);
        (void)outline.GetDestination(item);
        if (const Core::PDFObjectDictionary* dictionary = outline.GetDictionary(item)) {
            Actions(root, dictionary->GetObject("A"));
        }
        Items(outline, root, item);
    }
}

void Edit(Core::PDFOutlineHierarchy& outline) {
    // The edits keep their history in a document and read nothing of it: an empty one serves.
    static FuzzInput::FuzzDocument document;
    // Both ends are taken before any edit exists. With one top-level item they are the same node,
    // so MoveItem gets that node as its first and its last argument; with none, only the create
    // edit is made.
    Node* first = outline.GetFirstChild(nullptr);
    Node* last = outline.GetLastChild(nullptr);
    std::unique_ptr<Core::MultipleAction> edits[] = {
        outline.CreateItem(nullptr, last),
        first != nullptr ? outline.MoveItem(first, nullptr, last) : nullptr,
        first != nullptr ? outline.RemoveItem(first) : nullptr,
    };
    for (auto& edit : edits) {
        if (edit == nullptr) {
            continue;
        }
        // The second Apply runs on what Revert restored, so an undo that leaves the outline
        // damaged shows up there. It also leaves the edit in place for the next one to work on.
        edit->Apply(document);
        edit->Revert(document);
        edit->Apply(document);
    }
    // Asked for again because the edits above may have moved or removed the earlier first item.
    if (Node* node = outline.GetFirstChild(nullptr)) {
        outline.Collapse(node);
        outline.Expand(node);
    }
}

void Exercise(Core::PDFFile& file) {
    Core::PDFObject* rootValue = file.GetXrefTable()->GetRoot();
    // The cast to a reference further down is unchecked and relies on this type test.
    if (rootValue == nullptr || rootValue->GetType() != Core::EPOT_Reference) {
        return;
    }
    Core::PDFObjectDictionary* catalog = rootValue->AsDictionary(file);
    if (catalog == nullptr) {
        return;
    }
    Core::CPDF_Root root(file, *catalog, static_cast<Core::PDFObjectReference&>(*rootValue));
    Actions(root, root.GetOpenActionDictionary());
    Actions(root, root.GetOpenActionReference());

    Core::EmbeddedFileManager attachments(file, nullptr);
    attachments.SetWatching(false);
    // A failed load does not end the check: the names read before the exception are still looked
    // at below.
    try {
        attachments.Load(root.GetNameTrees().Get(Core::CatalogNameTrees::kEmbeddedFiles));
    } catch (const Core::CCore_Exception&) {
    }
    for (const std::u16string& name : attachments.GetNames()) {
        const std::u16string safe =
            Core::EmbeddedFileManager::SafeFileName(attachments.GetFileName(name));
        // The result must be a plain name inside one folder. The two dot names hold no slash, so
        // the search for one would let them through and they need their own comparison.
        if (safe.empty() || safe == u"." || safe == u".." ||
            safe.find(u'/') != std::u16string::npos) {
            std::abort();
        }
    }

    if (root.GetOutlines() == nullptr || root.GetOutlines()->GetReference() == nullptr) {
        return;
    }
    // Reading comes before editing, so Items sees the outline as the file gave it.
    try {
        Core::PDFOutlineHierarchy outline(file, &root, *root.GetOutlines()->GetReference());
        Items(outline, root, nullptr);
        Edit(outline);
    } catch (const Core::CCore_Exception&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path& path = FuzzInput::Write("outline-fuzz", data, size);
    try {
        // The file lives inside the try block, so it is destroyed before the return whether or not
        // an exception ended the work. Other exception types pass through and stop the fuzzer.
        Core::PDFFile file;
        if (FuzzInput::LoadFile(file, path)) {
            Exercise(file);
        }
    } catch (const Core::CCore_Exception&) {
    }
    return 0;
}
