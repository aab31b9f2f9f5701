/*
 * Builds the page hierarchy from its root reference and owns it through the root node, which in
 * turn owns everything below. Listing the pages walks the nodes; saving is passed on to the root.
 */
#include "engine/document/structure/pdf_page_tree.h"

#include <utility>

#include "engine/base/runtime/core_exception.h"
#include "engine/document/structure/pdf_page.h"
#include "engine/document/structure/pdf_page_node.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"

namespace Core {
namespace {

// Depth first in child order, which gives document order. The pointers stay owned by the tree.
void AppendPages(const PDFPageNode& node, std::vector<PdfPage*>& pages) {
    for (size_t i = 0; i < node.GetChildCount(); ++i) {
        PdfPageTreeElement* child = node.GetChild(i);
        if (child->GetKind() == PdfPageTreeElement::kPage) {
            pages.push_back(static_cast<PdfPage*>(child));
        } else {
            AppendPages(static_cast<const PDFPageNode&>(*child), pages);
        }
    }
}

}  // namespace

PDFPageTree::PDFPageTree(PDFFile& file, const PDFObjectReference& root) : file_(file) {
    PageTreeLoadState state;
    // One state covers the whole load, so a node repeated in any branch is noticed.
    std::unique_ptr<PdfPageTreeElement> element =
        PdfPageTreeElement::Create(file, &root, nullptr, &state);
    if (!element) {
        CORE_THROW(CPages_Tree_Exception, 45, "Missing page tree node");
    }
    if (element->GetKind() != PdfPageTreeElement::kNode) {
        throw CPages_Tree_Exception(45, "Page tree node type isn't Node");
    }
    // The kind was checked above, so the cast holds; release hands ownership over to root_.
    root_.reset(static_cast<PDFPageNode*>(element.release()));
}

PDFPageTree::~PDFPageTree() = default;

std::vector<PdfPage*> PDFPageTree::CollectPages() const {
    std::vector<PdfPage*> pages;
    AppendPages(*root_, pages);
    return pages;
}

void PDFPageTree::Save() {
    root_->Save(file_);
}

}  // namespace Core
