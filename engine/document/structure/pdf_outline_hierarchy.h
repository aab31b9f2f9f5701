#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/document/structure/tree.h"

namespace Core {

class ChangeDictionaryEntryAction;
class CPDF_Destination;
class CPDF_Root;
class MultipleAction;
class PDFActionTree;
class PDFFile;
class PDFObjectDictionary;
class PDFObjectReference;

// The document outline (bookmarks) as a tree whose nodes hold only the references of their
// item dictionaries; every attribute is read from and written to the dictionary when asked.
// Structural edits come back as undoable compound edits that change the item dictionaries
// (/Parent, /First, /Last, /Prev, /Next, /Count) and the tree together; the caller applies
// them and records them in the undo history.
//
// Where a node is expected, null stands for the root (the /Outlines dictionary).
class PDFOutlineHierarchy {
public:
    using OutlineTree = Tree<std::shared_ptr<PDFObjectReference>>;
    using Node = OutlineTree::Node;

    // Outlines nested deeper than this do not load.
    static constexpr int kMaxDepth = 256;

    // Loads the outline under /Outlines. Throws COutline_Hierarchy_Exception (code 36, 37 for
    // a /Prev or /Next that is no reference) for a malformed outline, also when an item is
    // reached twice (a loop of /First or /Next) or the nesting is too deep.
    PDFOutlineHierarchy(PDFFile& file, CPDF_Root* catalog, const PDFObjectReference& outlines);
    ~PDFOutlineHierarchy();
    PDFOutlineHierarchy(const PDFOutlineHierarchy&) = delete;
    PDFOutlineHierarchy& operator=(const PDFOutlineHierarchy&) = delete;

    // The /Prev (/Next) of an item: none when absent or null; code 37 when no reference.
    static std::unique_ptr<PDFObjectReference> GetPrevReference(const PDFObjectDictionary& item);
    static std::unique_ptr<PDFObjectReference> GetNextReference(const PDFObjectDictionary& item);

    OutlineTree& GetTree() noexcept { return *tree_; }
    Node* GetRoot() const noexcept { return tree_->GetRoot(); }

    // Navigation; the parent of a top-level item is null.
    Node* GetParent(Node* node) const;
    Node* GetFirstChild(Node* node) const;
    Node* GetLastChild(Node* node) const;
    Node* GetPrevSibling(Node* node) const { return node->GetPrev(); }
    Node* GetNextSibling(Node* node) const { return node->GetNext(); }

    // The item's dictionary, loaded through the file; null when the file has none.
    PDFObjectDictionary* GetDictionary(Node* node) const;

    // The title with control characters (1 to 31) shown as spaces.
    std::u16string GetTitle(Node* node) const;
    // The /Dest destination; empty when there is none or it is malformed.
    std::shared_ptr<CPDF_Destination> GetDestination(Node* node) const;
    // The /A action chain (empty tree without /A). A /A that is no dictionary throws
    // CDocument_Exception 36 "Wrong Action".
    std::shared_ptr<PDFActionTree> GetAction(Node* node) const;
    // 0xFFRRGGBB from /C; opaque black without a valid /C.
    uint32_t GetColor(Node* node) const;
    int32_t GetFlags(Node* node) const;
    // /Count when it is an integer other than 0 (negative: closed), else the number of
    // children.
    int32_t GetCount(Node* node) const;
    bool IsOpen(Node* node) const { return GetCount(node) > 0; }

    // Each answers the edit of one entry, not yet applied.
    std::unique_ptr<ChangeDictionaryEntryAction> SetTitle(Node* node, std::u16string_view title);
    // The chain is saved at once; /A becomes its reference (removed for an empty chain).
    std::unique_ptr<ChangeDictionaryEntryAction> SetAction(Node* node, PDFActionTree& action);
    std::unique_ptr<ChangeDictionaryEntryAction> SetColor(Node* node, uint32_t argb);
    std::unique_ptr<ChangeDictionaryEntryAction> SetFlags(Node* node, int32_t flags);
    std::unique_ptr<ChangeDictionaryEntryAction> SetCount(Node* node, int32_t count);
    // The key refers to the other node's item; without one the key is removed.
    std::unique_ptr<ChangeDictionaryEntryAction> SetLink(Node* node, std::string_view key,
                                                         Node* other);
    std::unique_ptr<ChangeDictionaryEntryAction> SetParent(Node* node, Node* other);
    std::unique_ptr<ChangeDictionaryEntryAction> SetFirst(Node* node, Node* other);
    std::unique_ptr<ChangeDictionaryEntryAction> SetLast(Node* node, Node* other);
    std::unique_ptr<ChangeDictionaryEntryAction> SetNext(Node* node, Node* other);
    std::unique_ptr<ChangeDictionaryEntryAction> SetPrev(Node* node, Node* other);

    // The /Count changes for `delta` more visible items below the node: the node and its open
    // ancestors below the root, up to and including the first closed one.
    std::unique_ptr<MultipleAction> AdjustCounts(Node* node, int32_t delta);
    // A new item after the anchor, or first under the parent without one. Its dictionary is
    // registered with the file at once.
    std::unique_ptr<MultipleAction> CreateItem(Node* parent, Node* anchor);
    std::unique_ptr<MultipleAction> RemoveItem(Node* node);
    // Null when the move changes nothing, or would put the node inside itself.
    std::unique_ptr<MultipleAction> MoveItem(Node* newParent, Node* anchor, Node* node);
    // Open and close at once. The answer is the change as an edit that is already applied, for
    // a caller that records it for undo; null when the item already was open (closed).
    std::unique_ptr<MultipleAction> Expand(Node* node);
    std::unique_ptr<MultipleAction> Collapse(Node* node);

private:
    // Counts as they will be after the changes collected so far, in the order of collection.
    using CountOverlay = std::vector<std::pair<Node*, int32_t>>;

    void LoadNodes(Node* node, int depth, std::unordered_set<uint32_t>& visited);
    Node* OrRoot(Node* node) const { return node == nullptr ? tree_->GetRoot() : node; }
    PDFObjectDictionary& RequireDictionary(Node* node) const;
    int32_t CountOf(Node* node, const CountOverlay& overlay) const;
    void CollectCounts(Node* node, int32_t delta, CountOverlay& overlay) const;
    void AddCounts(MultipleAction& edit, const CountOverlay& overlay);
    std::unique_ptr<MultipleAction> OpenOrClose(Node* node, bool open);

    PDFFile& file_;
    CPDF_Root* catalog_;
    std::unique_ptr<OutlineTree> tree_;
};

}  // namespace Core
