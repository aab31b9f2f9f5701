#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>

#include "engine/syntax/objects/pdf_object_reference.h"
#include "engine/syntax/parser/dictionary_outline.h"

namespace Core {

class PDFFile;
class PDFObject;
class PDFPageNode;

// What one construction of a page tree has seen: the nodes loaded so far (a node met again
// means /Kids lead back into the tree) and the current depth; and the outline of the kid last
// read, kept so that its entries' storage serves the next.
struct PageTreeLoadState {
    std::unordered_set<uint32_t> nodes;
    int depth = 0;
    DictionaryOutline outline;
};

// A node or a page of the page tree.
class PdfPageTreeElement {
public:
    enum Kind : int32_t { kNode = 0, kPage = 1 };

    // The element the catalog's /Pages names: a node for /Type /Pages or a dictionary with
    // /Kids, a page for /Type /Page; null for anything else, including an object that is not a
    // reference.
    static std::unique_ptr<PdfPageTreeElement> Create(PDFFile& file, const PDFObject* object,
                                                      PDFPageNode* parent,
                                                      PageTreeLoadState* state = nullptr);
    // The element an entry of /Kids names, never null: a node for /Type /Pages or a dictionary
    // with /Kids; a page for any other dictionary, whatever its /Type says (other readers take
    // it so, and an edit must not drop it); for anything else (an object that cannot be read,
    // is missing or is no dictionary) a page that cannot be loaded, with the reason. A page
    // whose outline shows it loads cleanly is read on first use, so that opening a file of many
    // pages reads few of them. `kid` is a reference or, for a kid written into /Kids, no
    // dictionary.
    static std::unique_ptr<PdfPageTreeElement> CreateKid(PDFFile& file, const PDFObject& kid,
                                                         PDFPageNode& parent,
                                                         PageTreeLoadState& state);

    virtual ~PdfPageTreeElement();
    PdfPageTreeElement(const PdfPageTreeElement&) = delete;
    PdfPageTreeElement& operator=(const PdfPageTreeElement&) = delete;

    Kind GetKind() const noexcept { return kind_; }
    // The reference through which the element was loaded (or made).
    const PDFObjectReference& GetOwnReference() const noexcept { return ownReference_; }
    // The /Parent value read from the element's dictionary; null when it had none.
    const PDFObjectReference* GetLoadedParent() const noexcept {
        EnsureLoaded();
        return loadedParent_.get();
    }
    // The node that holds the element among its children; null for the root.
    PDFPageNode* GetParentNode() const noexcept { return parentNode_; }
    // A page read on first use is read before it changes parent: it inherits from the parent
    // it was found under.
    void SetParentNode(PDFPageNode* parent) noexcept {
        EnsureLoaded();
        parentNode_ = parent;
    }
    // Reads what the element left for its first use; nothing for an element read whole.
    virtual void EnsureLoaded() const noexcept {}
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
