#pragma once

#include <memory>
#include <vector>

namespace Core {

class PDFFile;
class PDFObjectReference;
class PDFPageNode;
class PdfPage;

// The catalog's /Pages hierarchy as objects.
class PDFPageTree {
public:
    // Builds the whole tree from the root node's reference. Throws CPages_Tree_Exception code
    // 45 "Missing page tree node" when the reference names no node, "Page tree node type isn't
    // Node" when it names a page, and whatever loading a node or page throws.
    PDFPageTree(PDFFile& file, const PDFObjectReference& root);
    ~PDFPageTree();
    PDFPageTree(const PDFPageTree&) = delete;
    PDFPageTree& operator=(const PDFPageTree&) = delete;

    PDFPageNode* GetRoot() const noexcept { return root_.get(); }
    // Every page in document order.
    std::vector<PdfPage*> CollectPages() const;
    // Writes the changed nodes (PDFPageNode::Save on the root).
    void Save();

private:
    PDFFile& file_;
    std::unique_ptr<PDFPageNode> root_;
};

}  // namespace Core
