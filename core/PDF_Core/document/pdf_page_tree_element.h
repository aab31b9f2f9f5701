#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>

#include "objects/pdf_object_reference.h"

namespace Core {

class PDFFile;
class PDFObject;
class PDFPageNode;

// What one construction of a page tree has seen: the nodes loaded so far (a node met again
// means /Kids lead back into the tree) and the current depth.
struct PageTreeLoadState {
    std::unordered_set<uint32_t> nodes;
    int depth = 0;
};

// A node or a page of the page tree.
class PdfPageTreeElement {
public:
    enum Kind : int32_t { kNode = 0, kPage = 1 };

    // The element an entry of /Kids (or the catalog's /Pages) names: a node for /Type /Pages or
    // a dictionary with /Kids, a page for /Type /Page; null for anything else, including an
    // object that is not a reference.
    static std::unique_ptr<PdfPageTreeElement> Create(PDFFile& file, const PDFObject* object,
                                                      PDFPageNode* parent,
                                                      PageTreeLoadState* state = nullptr);

    virtual ~PdfPageTreeElement();
    PdfPageTreeElement(const PdfPageTreeElement&) = delete;
    PdfPageTreeElement& operator=(const PdfPageTreeElement&) = delete;

    Kind GetKind() const noexcept { return kind_; }
    // The reference through which the element was loaded (or made).
    const PDFObjectReference& GetOwnReference() const noexcept { return ownReference_; }
    // The /Parent value read from the element's dictionary; null when it had none.
    const PDFObjectReference* GetLoadedParent() const noexcept { return loadedParent_.get(); }
    // The node that holds the element among its children; null for the root.
    PDFPageNode* GetParentNode() const noexcept { return parentNode_; }
    void SetParentNode(PDFPageNode* parent) noexcept { parentNode_ = parent; }
    // Takes the element out of its parent node (see PDFPageNode::RemovePage); the caller owns
    // it from then on. Null without a parent.
    std::unique_ptr<PdfPageTreeElement> RemoveFromParent();

protected:
    PdfPageTreeElement(Kind kind, const PDFObjectReference& ownReference, PDFPageNode* parent);

    void SetLoadedParent(const PDFObjectReference& parent);

private:
    Kind kind_;
    PDFObjectReference ownReference_;
    std::unique_ptr<PDFObjectReference> loadedParent_;
    PDFPageNode* parentNode_;
};

}  // namespace Core
