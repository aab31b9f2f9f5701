/*
 * Loads one intermediate node of the page tree with everything below it, lets children be inserted
 * and removed, and writes changed nodes back. The constructor reads the node's entries, fills gaps
 * from the parent and only then loads the kids, which inherit from the finished values. One
 * PageTreeLoadState is passed through the whole recursion to stop cycles and excessive depth.
 * Edits mark the node and its ancestors as changed, and Save rebuilds the dictionaries of marked
 * nodes from the children and the entries kept at load.
 */
#include "engine/document/structure/pdf_page_node.h"

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <utility>

#include "engine/base/runtime/core_exception.h"
#include "engine/document/structure/object_cast.h"
#include "engine/document/structure/pdf_page.h"
#include "engine/page/wrappers/pdf_object_wrapper.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"

namespace Core {
namespace {

// Real page trees are a handful of levels deep; this bounds the recursion on damaged files.
constexpr int kMaxPageTreeDepth = 256;

// Holds an out-of-range value at the nearest limit instead of letting it wrap: 5000000000 becomes
// 2147483647.
int32_t ClampToInt32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

PDFPageNode::PDFPageNode(PDFFile& file, const PDFObjectReference& ownReference,
                         const PDFObjectDictionary& dictionary, PDFPageNode* parent,
                         PageTreeLoadState* state)
    : PdfPageTreeElement(kNode, ownReference, parent), file_(file) {
    // Serves a node built without a caller's state. It need not outlive the constructor, because
    // all kids are loaded within it.
    PageTreeLoadState localState;
    if (state == nullptr) {
        state = &localState;
    }
    // A node met again means /Kids lead back into the tree: without this check the load would
    // never end (a cycle) or grow exponentially (a node shared by many parents).
    if (!state->nodes.insert(ownReference.GetObjectNumber()).second ||
        state->depth >= kMaxPageTreeDepth) {
        // LoadKids raises the depth only while it reads its kids, so the second test limits
        // nesting and not the number of nodes. The first test goes by object number alone.
        CORE_THROW(CPages_Tree_Exception, 45, "Kids");
    }
    // Points into the caller's dictionary and is used only until LoadKids below; the member
    // directKids_ keeps just the fact that the array existed.
    const PDFObjectArray* directKids = nullptr;
    for (const auto& [key, value] : dictionary.GetEntries()) {
        if (key == "Type") {
            // Save writes /Type itself. Kept among the other entries, the old value would be set
            // later and replace "Pages", for instance in a node recognised only by its /Kids.
            continue;
        }
        if (key == "Parent") {
            SetLoadedParent(*value->AsReference());
        } else if (key == "Kids") {
            // A node of thousands of pages holds them in one direct array: it is read where the
            // file keeps it instead of being copied.
            if (PDFObjectArray::ClassOf(*value)) {
                directKids = static_cast<const PDFObjectArray*>(value.get());
                // Without this flag Save could not tell a node with a direct array from one that
                // never had /Kids, and would refuse to write it.
                directKids_ = true;
            } else {
                kids_ = std::make_unique<CPDF_Array>(value.get(), 45, "Kids");
            }
        } else if (key == "Count") {
            LoadCount(*value);
        } else if (key == "Resources") {
            resources_ =
                std::make_unique<CPDF_Dictionary>(value.get(), 49, "Inheritable Resources");
            // The entry is kept as the node had it, beside the parsed value. Inherit may later put
            // the parent's value into resources_, and Save must write only what belongs to this
            // node. The same holds for the boxes and /Rotate below.
            ownInheritable_.emplace(key, std::shared_ptr<PDFObject>(value->Clone()));
        } else if (key == "MediaBox") {
            LoadMediaBox(*value);
            ownInheritable_.emplace(key, std::shared_ptr<PDFObject>(value->Clone()));
        } else if (key == "CropBox") {
            LoadCropBox(*value);
            ownInheritable_.emplace(key, std::shared_ptr<PDFObject>(value->Clone()));
        } else if (key == "Rotate") {
            LoadRotate(*value);
            ownInheritable_.emplace(key, std::shared_ptr<PDFObject>(value->Clone()));
        } else {
            // Save builds a new dictionary, so entries not understood here would be lost if they
            // weren't kept.
            otherEntries_.emplace(key, std::shared_ptr<PDFObject>(value->Clone()));
        }
    }
    // Must come before LoadKids: kids look only one level up. With /Rotate 90 on the root and none
    // here, rotate_ has to be 90 before a page below asks for it.
    Inherit(parent, resources_, mediaBox_, cropBox_, rotate_);
    LoadKids(*state, directKids);
}

// Defined here, where the types held by the unique_ptr members are complete.
PDFPageNode::~PDFPageNode() = default;

// Fills gaps and never overrides. One level is enough because the parent went through the same
// step before its kids were made.
void PDFPageNode::Inherit(const PDFPageNode* parent, std::unique_ptr<CPDF_Dictionary>& resources,
                          Math::Rectangle& mediaBox, Math::Rectangle& cropBox, int32_t& rotate) {
    if (parent == nullptr) {
        return;
    }
    if (!resources && parent->resources_) {
        resources = std::make_unique<CPDF_Dictionary>(*parent->resources_);
    }
    // An empty rectangle stands for a missing box, so a node's own box that is empty is replaced
    // by the parent's as well.
    if (mediaBox.IsEmpty() && !parent->mediaBox_.IsEmpty()) {
        mediaBox = parent->mediaBox_;
    }
    if (cropBox.IsEmpty() && !parent->cropBox_.IsEmpty()) {
        cropBox = parent->cropBox_;
    }
    // Only -1 means missing: an own /Rotate of 0 stays 0 below a parent with 90.
    if (rotate == -1 && parent->rotate_ != -1) {
        rotate = parent->rotate_;
    }
}

// The value may be a reference, hence the Resolve; anything that doesn't end in a number is
// refused. A node without /Count keeps 0.
void PDFPageNode::LoadCount(const PDFObject& value) {
    const auto* number = DirectAs<PDFObjectNumber>(value.Resolve(file_));
    if (number == nullptr) {
        CORE_THROW(CPages_Tree_Exception, 45, "Count");
    }
    count_ = ClampToInt32(number->GetInteger());
}

void PDFPageNode::LoadMediaBox(const PDFObject& value) {
    const auto* array = DirectAs<PDFObjectArray>(value.Resolve(file_));
    if (array == nullptr) {
        CORE_THROW(CPages_Tree_Exception, 45, "Inheritable MediaBox");
    }
    mediaBox_ = array->GetRectangle(file_);
}

void PDFPageNode::LoadCropBox(const PDFObject& value) {
    const auto* array = DirectAs<PDFObjectArray>(value.Resolve(file_));
    if (array == nullptr) {
        CORE_THROW(CPages_Tree_Exception, 45, "Inheritable CropBox");
    }
    cropBox_ = array->GetRectangle(file_);
}

// The angle is only clamped to int32_t, not reduced to a full turn: 450 stays 450.
void PDFPageNode::LoadRotate(const PDFObject& value) {
    const auto* number = DirectAs<PDFObjectNumber>(value.Resolve(file_));
    if (number == nullptr) {
        CORE_THROW(CPages_Tree_Exception, 45, "Inheritable Rotate");
    }
    rotate_ = ClampToInt32(number->GetInteger());
}

void PDFPageNode::LoadKids(PageTreeLoadState& state, const PDFObjectArray* direct) {
    // The direct array wins; otherwise the wrapper resolves the indirect one. With neither, the
    // node simply has no children.
    const PDFObjectArray* kids = direct != nullptr ? direct
                                 : kids_           ? kids_->Get_Array(file_)
                                                   : nullptr;
    if (kids == nullptr) {
        return;
    }
    ++state.depth;
    for (size_t i = 0; i < kids->GetCount(); ++i) {
        const PDFObject* kid = kids->Get(i);
        if (kid == nullptr) {
            continue;
        }
        if (PDFObjectDictionary::ClassOf(*kid)) {
            // A page (or node) written into /Kids itself: other readers take it, so it becomes
            // an object of its own, which the node names from its next save on.
            const std::shared_ptr<PDFObjectReference> made =
                file_.AddIndirectObject(std::shared_ptr<PDFObject>(kid->Clone()));
            children_.push_back(PdfPageTreeElement::CreateKid(file_, *made, *this, state));
            // Kids load inside the constructor body, so this walk meets ancestors that are still
            // being built; their changed_ already has its initial value.
            MarkChanged();
            continue;
        }
        // CreateKid answers an element even for an entry it cannot read, so a damaged kid keeps
        // its place in the order.
        children_.push_back(PdfPageTreeElement::CreateKid(file_, *kid, *this, state));
    }
    --state.depth;
}

PdfPageTreeElement* PDFPageNode::GetChild(size_t index) const {
    if (index >= children_.size()) {
        throw std::out_of_range("PDFPageNode::GetChild");
    }
    return children_[index].get();
}

// Sums in 64 bits, since several subtotals, each clamped to int32_t, may exceed that type
// together.
int32_t PDFPageNode::GetPageCount() const {
    int64_t count = 0;
    for (const auto& child : children_) {
        count += child->GetKind() == kPage ? 1 : static_cast<PDFPageNode&>(*child).GetPageCount();
    }
    return ClampToInt32(count);
}

// Goes up to the root because a change below alters the /Count of every ancestor.
void PDFPageNode::MarkChanged() {
    for (PDFPageNode* node = this; node != nullptr; node = node->GetParentNode()) {
        node->changed_ = true;
    }
}

// Answers the number of children when the element is not among them; callers compare with that.
size_t PDFPageNode::IndexOf(const PdfPageTreeElement* element) const {
    for (size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == element) {
            return i;
        }
    }
    return children_.size();
}

// The index names the child to insert behind. With three children, 0 inserts at position 1 and 1
// at position 2, while 2 or more appends.
void PDFPageNode::InsertAt(int64_t index, std::unique_ptr<PdfPageTreeElement> element) {
    if (index < 0) {
        children_.insert(children_.begin(), std::move(element));
    } else if (static_cast<uint64_t>(index) + 1 < children_.size()) {
        children_.insert(children_.begin() + index + 1, std::move(element));
    } else {
        children_.push_back(std::move(element));
    }
    MarkChanged();
}

void PDFPageNode::InsertPage(const PdfPageTreeElement* existing,
                             std::unique_ptr<PdfPageTreeElement> element) {
    if (existing == nullptr) {
        InsertAt(-1, std::move(element));
        return;
    }
    const size_t index = IndexOf(existing);
    if (index == children_.size()) {
        CORE_THROW(CPages_Tree_Element_Exception, 48, "PDFPageNode::Insert_Page");
    }
    InsertAt(static_cast<int64_t>(index), std::move(element));
}

std::unique_ptr<PdfPageTreeElement> PDFPageNode::RemovePage(const PdfPageTreeElement* element) {
    const size_t index = IndexOf(element);
    if (index == children_.size()) {
        CORE_THROW(CPages_Tree_Element_Exception, 48, "Cannot find page for deleting");
    }
    return RemoveAt(static_cast<int64_t>(index));
}

std::unique_ptr<PdfPageTreeElement> PDFPageNode::RemoveAt(int64_t index) {
    if (index < 0 || static_cast<uint64_t>(index) >= children_.size()) {
        return nullptr;
    }
    // Out of its parent, a page read on first use could no longer inherit from it.
    children_[index]->EnsureLoaded();
    std::unique_ptr<PdfPageTreeElement> element = std::move(children_[index]);
    children_.erase(children_.begin() + index);
    PDFPageNode* parent = GetParentNode();
    if (children_.empty() && parent != nullptr) {
        // The recursion may go on upwards while parents run empty. Storing the result in emptied_
        // matters: this node is owned by it, and dropping it would destroy the object whose method
        // is still running. The parent's own RemoveAt marks the changes, so this branch doesn't.
        std::unique_ptr<PdfPageTreeElement> self = parent->RemoveAt(parent->IndexOf(this));
        if (self) {
            parent->emptied_.push_back(std::move(self));
        }
    } else {
        // Also reached by an emptied root, which has no parent to leave and is later written with
        // an empty /Kids.
        MarkChanged();
    }
    return element;
}

void PDFPageNode::Save(PDFFile& file) {
    if (changed_) {
        if (!kids_ && !directKids_) {
            CORE_THROW(CPages_Tree_Element_Exception, 48, "No or wrong kids");
        }
        PDFObjectArray kids;
        for (const auto& child : children_) {
            // A kid that is no reference and no dictionary keeps its entry as it was.
            const PDFObject* direct = child->GetKind() == kPage
                                          ? static_cast<const PdfPage&>(*child).GetDirectKid()
                                          : nullptr;
            if (direct != nullptr) {
                kids.Add(*direct);
            } else {
                kids.Add(child->GetOwnReference());
            }
        }
        auto node = std::make_shared<PDFObjectDictionary>();
        node->SetObject("Type", std::make_unique<PDFObjectName>("Pages"));
        if (const PDFObjectReference* parent = GetLoadedParent()) {
            node->SetObject("Parent", *parent);
        }
        // An indirect array is replaced under its own number and generation, so the node's /Kids
        // entry can stay the same reference.
        if (const PDFObjectReference* reference = kids_ ? kids_->GetReference() : nullptr) {
            file.SetObject(std::shared_ptr<PDFObject>(kids.Clone()), reference->GetObjectNumber(),
                           reference->GetGeneration());
            node->SetObject("Kids", *reference);
        } else {
            node->SetObject("Kids", kids);
        }
        node->SetObject("Count", std::make_unique<PDFObjectInt>(GetPageCount()));
        // These entries cannot overwrite the ones set above, because the constructor sorted /Type,
        // /Parent, /Kids and /Count out of them.
        for (const auto& [key, value] : otherEntries_) {
            node->SetObject(key, *value);
        }
        for (const auto& [key, value] : ownInheritable_) {
            node->SetObject(key, *value);
        }
        const PDFObjectReference& own = GetOwnReference();
        // Written under the node's own number, so that references from its parent and its kids
        // still hold.
        file.SetObject(std::move(node), own.GetObjectNumber(), own.GetGeneration());
    }
    // Visits child nodes even when this one is unchanged; each decides by its own changed_.
    for (const auto& child : children_) {
        if (child->GetKind() == kNode) {
            static_cast<PDFPageNode&>(*child).Save(file);
        }
    }
}

}  // namespace Core
