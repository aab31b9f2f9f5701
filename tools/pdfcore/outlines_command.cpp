// pdfcore outlines FILE: the outline tree, an item a line: two spaces per level of depth, then
// the title in UTF-8.
#include <memory>
#include <ostream>

#include "common/strings/string_helpers.h"
#include "engine/base/runtime/core_exception.h"
#include "engine/document/structure/pdf_outline_hierarchy.h"
#include "engine/document/structure/pdf_root.h"
#include "engine/page/wrappers/pdf_object_wrapper.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"
#include "engine/syntax/parser/xref_table.h"
#include "tools/pdfcore/commands.h"
#include "tools/pdfcore/tool_support.h"

namespace PdfcoreTool {

namespace {

// Walks depth first, so an item is printed before its children and these before its next sibling.
// A null parent stands for the top level. Depth counts from 0: an item at depth 2 is indented by
// four spaces.
void PrintItems(Core::PDFOutlineHierarchy& outline, Core::PDFOutlineHierarchy::Node* parent,
                int depth, std::ostream& out) {
    for (auto* item = outline.GetFirstChild(parent); item != nullptr;
         item = outline.GetNextSibling(item)) {
        const std::vector<uint8_t> title = StringHelpers::ToUtf8(outline.GetTitle(item));
        out << std::string(static_cast<size_t>(depth) * 2, ' ');
        // Written with its length, as the vector of bytes has no terminating null.
        out.write(reinterpret_cast<const char*>(title.data()),
                  static_cast<std::streamsize>(title.size()));
        out << '\n';
        PrintItems(outline, item, depth + 1, out);
    }
}

}  // namespace

int RunOutlines(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.size() != 1) {
        err << "usage: pdfcore outlines FILE\n";
        return 2;
    }
    Core::PDFFile file;
    if (!LoadFile(file, arguments[0], err)) {
        return 1;
    }
    // Engine exceptions end the command with status 1; lines printed before the throw stay in the
    // output.
    try {
        // The catalog is needed in two forms: the reference held in the root entry and the
        // dictionary that entry yields. A root entry that is not a reference is refused even if it
        // is a dictionary itself.
        const Core::PDFObject* rootEntry = file.GetXrefTable()->GetRoot();
        const Core::PDFObjectReference* rootReference =
            rootEntry == nullptr || rootEntry->GetType() != Core::EPOT_Reference
                ? nullptr
                : static_cast<const Core::PDFObjectReference*>(rootEntry);
        const auto* catalog =
            rootEntry == nullptr ? nullptr : rootEntry->As<Core::PDFObjectDictionary>(file);
        if (rootReference == nullptr || catalog == nullptr) {
            err << "pdfcore: " << arguments[0] << " has no catalog\n";
            return 1;
        }
        Core::CPDF_Root root(file, *catalog, *rootReference);
        Core::CPDF_Dictionary* outlines = root.GetOutlines();
        // A document without an outline is no failure: nothing is printed and the status is 0.
        if (outlines == nullptr) {
            return 0;
        }
        // The hierarchy is built from a reference, not from the dictionary. This local keeps the
        // reference alive until the printing is over.
        std::shared_ptr<Core::PDFObjectReference> reference = outlines->MakeIndirect(file);
        Core::PDFOutlineHierarchy outline(file, &root, *reference);
        PrintItems(outline, nullptr, 0, out);
    } catch (const Core::CCore_Exception& e) {
        err << "pdfcore: cannot read the outline of " << arguments[0] << ": " << FailureText(e)
            << "\n";
        return 1;
    }
    return 0;
}

}  // namespace PdfcoreTool
