#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/geometry/rectangle.h"
#include "engine/document/structure/pdf_page_tree_element.h"

namespace Core {

class CPDF_Array;
class CPDF_Dictionary;
class PDFFile;
class PDFObject;
class PDFObjectArray;
class PDFObjectDictionary;

// An intermediate /Pages node: its inheritable attributes (own or inherited) and its children
// in /Kids order. Page counts are computed from the children, never taken from /Count.
class PDFPageNode : public PdfPageTreeElement {
public:
    // Loads the node and, recursively, its kids. Throws CPages_Tree_Exception code 45 for a
    // malformed /Count, box or /Rotate and for /Kids that lead back to a node already loaded,
    // std::runtime_error "Bad object type." for a /Parent that is no reference, and the
    // wrappers' CDocument_Exception for /Kids (45) and /Resources (49).
    PDFPageNode(PDFFile& file, const PDFObjectReference& ownReference,
                const PDFObjectDictionary& dictionary, PDFPageNode* parent,
                PageTreeLoadState* state = nullptr);
    ~PDFPageNode() override;

    size_t GetChildCount() const noexcept { return children_.size(); }
    // std::out_of_range for an index outside the children.
    PdfPageTreeElement* GetChild(size_t index) const;
    // Pages below this node.
    int32_t GetPageCount() const;
    // /Count as read.
    int32_t GetCount() const noexcept { return count_; }
    bool IsChanged() const noexcept { return changed_; }

    CPDF_Dictionary* GetResources() const noexcept { return resources_.get(); }
    const Math::Rectangle& GetMediaBox() const noexcept { return mediaBox_; }
    const Math::Rectangle& GetCropBox() const noexcept { return cropBox_; }
    int32_t GetRotate() const noexcept { return rotate_; }

    // Puts the element right after `existing`, or first when it is null. An existing child that
    // is not among the children throws CPages_Tree_Element_Exception code 48. The element's
    // parent node is left to the caller.
    void InsertPage(const PdfPageTreeElement* existing,
                    std::unique_ptr<PdfPageTreeElement> element);
    // -1 puts the element first, an index before the last child right after that child, any
    // other index appends it.
    void InsertAt(int64_t index, std::unique_ptr<PdfPageTreeElement> element);
    // Takes the element out (CPages_Tree_Element_Exception code 48 when it is not a child); the
    // caller owns it from then on.
    std::unique_ptr<PdfPageTreeElement> RemovePage(const PdfPageTreeElement* element);
    // Takes the child out; an index outside the children does nothing and answers null. A node
    // left without children is taken out of its own parent in turn and kept alive there, so
    // that elements still pointing to it stay valid.
    std::unique_ptr<PdfPageTreeElement> RemoveAt(int64_t index);

    // Writes every changed node below and including this one: the /Kids array of references
    // (in place when /Kids was indirect) and the node dictionary with an up-to-date /Count.
    // Pages are not written. A changed node without /Kids throws CPages_Tree_Element_Exception
    // code 48.
    void Save(PDFFile& file);

    // What a child takes from its parent: resources when it has none, media and crop boxes when
    // its own are empty, the rotation when it has none (-1).
    static void Inherit(const PDFPageNode* parent, std::unique_ptr<CPDF_Dictionary>& resources,
                        Math::Rectangle& mediaBox, Math::Rectangle& cropBox, int32_t& rotate);

private:
    void LoadCount(const PDFObject& value);
    void LoadMediaBox(const PDFObject& value);
    void LoadCropBox(const PDFObject& value);
    void LoadRotate(const PDFObject& value);
    // The kids of `direct` when /Kids was written into the node, else of the indirect array.
    void LoadKids(PageTreeLoadState& state, const PDFObjectArray* direct);
    void MarkChanged();
    size_t IndexOf(const PdfPageTreeElement* element) const;

    PDFFile& file_;
    // An indirect /Kids; a direct one is read where it stands and written anew, never kept.
    std::unique_ptr<CPDF_Array> kids_;
    bool directKids_ = false;
    int32_t count_ = 0;
    std::unique_ptr<CPDF_Dictionary> resources_;
    Math::Rectangle mediaBox_;
    Math::Rectangle cropBox_;
    int32_t rotate_ = -1;
    std::map<std::string, std::shared_ptr<PDFObject>, std::less<>> otherEntries_;
    // Resources, MediaBox, CropBox and Rotate as the node's own dictionary had them, written
    // back with the node so that nothing the pages below rely on is lost.
    std::map<std::string, std::shared_ptr<PDFObject>, std::less<>> ownInheritable_;
    std::vector<std::unique_ptr<PdfPageTreeElement>> children_;
    // Child nodes emptied by removals: out of the tree, but still owned.
    std::vector<std::unique_ptr<PdfPageTreeElement>> emptied_;
    bool changed_ = false;
};

}  // namespace Core
