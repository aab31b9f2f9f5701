// Builds the document structure of arbitrary files the way the engine document does: catalog,
// name trees, named destinations, page tree with its inheritance, page labels and document
// information; then edits and writes back the tree and the catalog. Engine exceptions are the
// expected answer to damage; anything else (a crash, a hang, a leak) is a fault.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/base/runtime/core_exception.h"
#include "engine/document/structure/catalog_name_trees.h"
#include "engine/document/structure/file_info.h"
#include "engine/document/structure/pdf_destination.h"
#include "engine/document/structure/pdf_named_destinations.h"
#include "engine/document/structure/pdf_page.h"
#include "engine/document/structure/pdf_page_labels.h"
#include "engine/document/structure/pdf_page_node.h"
#include "engine/document/structure/pdf_page_tree.h"
#include "engine/document/structure/pdf_root.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"
#include "engine/syntax/parser/xref_table.h"
#include "fuzz/fuzz_input_file.h"
#include "fuzz/fuzz_open_file.h"

namespace {

void Exercise(Core::PDFFile& file) {
    Core::CPDF_Xref_Table& table = *file.GetXrefTable();
    Core::PDFObject* rootValue = table.GetRoot();
    if (rootValue == nullptr || rootValue->GetType() != Core::EPOT_Reference) {
        return;
    }
    Core::PDFObjectDictionary* catalog = rootValue->AsDictionary(file);
    if (catalog == nullptr) {
        return;
    }
    Core::CPDF_Root root(file, *catalog, static_cast<Core::PDFObjectReference&>(*rootValue));
    if (Core::CPDF_Named_Destinations* dests = root.GetNamedDestinations()) {
        for (const char* name : {"a", "Intro", "1"}) {
            try {
                (void)dests->Find(name);
            } catch (const Core::CCore_Exception&) {
            }
        }
    }
    for (const auto& [key, value] :
         root.GetNameTrees().Get(Core::CatalogNameTrees::kDests).GetEntries()) {
        if (const auto* array = value->As<Core::PDFObjectArray>(file)) {
            try {
                (void)Core::CPDF_Destination(file, array).ToArray();
            } catch (const Core::CCore_Exception&) {
            }
        }
    }
    if (root.GetPagesReference() == nullptr) {
        return;
    }
    Core::PDFPageTree tree(file, *root.GetPagesReference());
    const int32_t count = tree.GetRoot()->GetPageCount();
    try {
        Core::PDFPageLabels labels(file, root.ResolvePageLabels(), count);
        (void)labels.GetLabel(1);
        (void)labels.FindPage(u"iv");
    } catch (const Core::CCore_Exception&) {
    }
    Core::PDFObject* infoValue = table.GetInfo();
    Core::FileInfo info(file, infoValue == nullptr ? nullptr : infoValue->AsDictionary(file), {});
    for (Core::PdfPage* page : tree.CollectPages()) {
        (void)page->Save();
    }
    std::vector<Core::PdfPage*> pages = tree.CollectPages();
    if (!pages.empty()) {
        std::unique_ptr<Core::PdfPageTreeElement> removed = pages.front()->RemoveFromParent();
        tree.GetRoot()->InsertAt(-1, std::move(removed));
    }
    tree.Save();
    (void)root.SaveAsIndirectObject(tree.GetRoot()->GetOwnReference());
    info.Save({});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path& path = FuzzInput::Write("document-fuzz", data, size);
    Core::PDFFile file;
    try {
        if (FuzzInput::LoadFile(file, path)) {
            Exercise(file);
        }
    } catch (const Core::CCore_Exception&) {
    } catch (const std::runtime_error&) {
        // "Bad object type." of a node's /Parent, as the object model raises it.
    } catch (const std::out_of_range&) {
    }
    return 0;
}
