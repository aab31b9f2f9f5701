/*
 * Reads an outline, a set of dictionaries linked by /First, /Last, /Next, /Prev and /Parent, into
 * a node tree, and builds the edits that change both together. A node carries just the reference
 * of its dictionary, so getters and setters go back to the file for the entries. Setters return an
 * action for the caller to apply. Creating, removing and moving collect links, /Count values and
 * the tree change in one edit, worked out from the state before it. Opening and closing differ:
 * they change /Count at once and return an edit that counts as applied.
 */
#include "engine/document/structure/pdf_outline_hierarchy.h"

#include <algorithm>
#include <unordered_set>

#include "engine/base/runtime/core_exception.h"
#include "engine/document/structure/destination_lookup.h"
#include "engine/document/structure/pdf_action_tree.h"
#include "engine/document/structure/pdf_destination.h"
#include "engine/document/structure/pdf_root.h"
#include "engine/document/structure/tree_node_action.h"
#include "engine/edit/undo/change_dictionary_entry_action.h"
#include "engine/edit/undo/multiple_action.h"
#include "engine/page/wrappers/pdf_object_wrapper.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"

namespace Core {

namespace {

using Node = PDFOutlineHierarchy::Node;

// Nodes, dictionary entries and the loading loop each take a reference object of their own, hence
// the copies.
std::unique_ptr<PDFObjectReference> CloneReference(const PDFObjectReference& reference) {
    return std::make_unique<PDFObjectReference>(reference.GetObjectNumber(),
                                                reference.GetGeneration());
}

// A /First or /Last entry: none when absent or null, else it must be a reference.
const PDFObject* LinkEntry(const PDFObjectDictionary& dictionary, const char* key) {
    const PDFObject* value = dictionary.GetObject(key);
    return value == nullptr || value->GetType() == EPOT_Null ? nullptr : value;
}

// Absent and null both mean that there is no sibling. A value that is not a reference throws with
// code 37, where the other structure checks here use 36. The caller owns the copy it gets.
std::unique_ptr<PDFObjectReference> SiblingReference(const PDFObjectDictionary& item,
                                                     const char* key, const char* error) {
    const PDFObject* value = item.GetObject(key);
    if (value == nullptr || value->GetType() == EPOT_Null) {
        return nullptr;
    }
    if (value->GetType() != EPOT_Reference) {
        CORE_THROW(COutline_Hierarchy_Exception, 37, error);
    }
    return CloneReference(*static_cast<const PDFObjectReference*>(value));
}

// Clamps before the cast, because converting a double outside the range of uint8_t is undefined.
// The fraction is dropped: 0.5 gives 127.5 and so 127, 1.2 gives 255 and -0.1 gives 0.
uint8_t ColorByte(double component) {
    return static_cast<uint8_t>(std::clamp(component * 255.0, 0.0, 255.0));
}

}  // namespace

// The whole tree is read here, so an outline with broken links throws from the constructor. The
// catalog may be null: destinations then come back as null, and actions as a tree with nothing
// loaded.
PDFOutlineHierarchy::PDFOutlineHierarchy(PDFFile& file, CPDF_Root* catalog,
                                         const PDFObjectReference& outlines)
    : file_(file),
      catalog_(catalog),
      tree_(std::make_unique<OutlineTree>(CloneReference(outlines))) {
    const PDFObject* root = file_.LoadObjByRef(outlines);
    if (root->GetType() != EPOT_Dictionary) {
        CORE_THROW(COutline_Hierarchy_Exception, 36, "Outlines not dictionary");
    }
    // /Type may be left out, but when present it has to be the name Outlines.
    if (const PDFObject* type = static_cast<const PDFObjectDictionary*>(root)->GetObject("Type")) {
        if (type->GetType() != EPOT_Name) {
            CORE_THROW(COutline_Hierarchy_Exception, 36, "Outline key /Type isn't name object");
        }
        if (static_cast<const PDFObjectName*>(type)->GetValue() != "Outlines") {
            CORE_THROW(COutline_Hierarchy_Exception, 36,
                       "Outline key /Type doesn't have /Outlines value");
        }
    }
    // The root's own number goes in first, so a link that leads back to the outline dictionary
    // counts as a second visit.
    std::unordered_set<uint32_t> visited{outlines.GetObjectNumber()};
    LoadNodes(tree_->GetRoot(), 0, visited);
}

PDFOutlineHierarchy::~PDFOutlineHierarchy() = default;

std::unique_ptr<PDFObjectReference> PDFOutlineHierarchy::GetPrevReference(
    const PDFObjectDictionary& item) {
    return SiblingReference(item, "Prev", "Prev not EPOT_Reference");
}

std::unique_ptr<PDFObjectReference> PDFOutlineHierarchy::GetNextReference(
    const PDFObjectDictionary& item) {
    return SiblingReference(item, "Next", "Next not EPOT_Reference");
}

// Works depth first: an item is appended, its own subtree is read, then its /Next is followed. The
// cast to a dictionary is good because the constructor tests the root and the loop tests each item
// before recursing into it. /Last has to be there and be a reference whenever /First is, but the
// walk itself goes by /Next until that is missing.
void PDFOutlineHierarchy::LoadNodes(Node* node, int depth, std::unordered_set<uint32_t>& visited) {
    const PDFObject* object = file_.LoadObjByRef(*node->GetPayload());
    const auto& dictionary = *static_cast<const PDFObjectDictionary*>(object);
    const PDFObject* first = LinkEntry(dictionary, "First");
    const PDFObject* last = LinkEntry(dictionary, "Last");
    if (first != nullptr && last == nullptr) {
        CORE_THROW(COutline_Hierarchy_Exception, 36, "First without Last");
    }
    if (first == nullptr && last != nullptr) {
        CORE_THROW(COutline_Hierarchy_Exception, 36, "Last without First");
    }
    if (first == nullptr) {
        return;
    }
    if (first->GetType() != EPOT_Reference) {
        CORE_THROW(COutline_Hierarchy_Exception, 36, "Outline key /First isn't reference");
    }
    if (last->GetType() != EPOT_Reference) {
        CORE_THROW(COutline_Hierarchy_Exception, 36, "Outline key /Last isn't reference");
    }
    // Bounds the recursion on deeply nested input. Childless items have returned above, so an item
    // at depth kMaxDepth is accepted as long as it has no children.
    if (depth >= kMaxDepth) {
        CORE_THROW(COutline_Hierarchy_Exception, 36, "Outline nesting too deep");
    }
    std::unique_ptr<PDFObjectReference> current =
        CloneReference(*static_cast<const PDFObjectReference*>(first));
    std::unique_ptr<PDFObjectReference> previous;
    while (current != nullptr) {
        const PDFObject* item = file_.LoadObjByRef(*current);
        // A null object ends this sibling list quietly and keeps the items read so far.
        if (item->GetType() == EPOT_Null) {
            return;
        }
        if (item->GetType() != EPOT_Dictionary) {
            CORE_THROW(COutline_Hierarchy_Exception, 36, "Outlines not dictionary");
        }
        const auto& itemDictionary = *static_cast<const PDFObjectDictionary*>(item);
        std::unique_ptr<PDFObjectReference> prev = GetPrevReference(itemDictionary);
        // /Prev has to mirror the /Next that led here. In a list A, B the item A must have no
        // /Prev, and B must have one equal to the reference of A.
        const bool prevMatches = previous == nullptr
                                     ? prev == nullptr
                                     : prev != nullptr && prev->IsEqual(previous.get());
        if (!prevMatches) {
            CORE_THROW(COutline_Hierarchy_Exception, 36,
                       "Outline /First key dictionary has invalid /Prev key");
        }
        // An item reached twice would make the tree endless.
        if (!visited.insert(current->GetObjectNumber()).second) {
            CORE_THROW(COutline_Hierarchy_Exception, 36, "Outline item is reached twice");
        }
        // The node gets a copy, since current itself is moved into previous below for the next
        // /Prev test.
        Node* child = tree_->AppendChild(node, std::make_unique<Node>(CloneReference(*current)));
        LoadNodes(child, depth + 1, visited);
        std::unique_ptr<PDFObjectReference> next = GetNextReference(itemDictionary);
        previous = std::move(current);
        current = std::move(next);
    }
}

// The root is not handed out: a top-level item reports null, and methods that use OrRoot take null
// back as the root. The node passed in must not be null here.
Node* PDFOutlineHierarchy::GetParent(Node* node) const {
    Node* parent = node->GetParent();
    return parent == tree_->GetRoot() ? nullptr : parent;
}

// With a null node this gives the first top-level item, which is where a walk over the outline can
// start.
Node* PDFOutlineHierarchy::GetFirstChild(Node* node) const {
    return OrRoot(node)->GetFirstChild();
}

Node* PDFOutlineHierarchy::GetLastChild(Node* node) const {
    return OrRoot(node)->GetLastChild();
}

// Goes by the node's reference and not by its place in the tree, so it also works for a node that
// has not joined the tree yet, as CreateItem needs. Null when the object is of another kind; the
// getters answer that with a default value.
PDFObjectDictionary* PDFOutlineHierarchy::GetDictionary(Node* node) const {
    PDFObject* object = file_.LoadObjByRef(*OrRoot(node)->GetPayload());
    return object->GetType() == EPOT_Dictionary ? static_cast<PDFObjectDictionary*>(object)
                                                : nullptr;
}

// For the setters, which have no default to fall back on. It throws while an edit is being built,
// so no action is made for a dictionary that is not there.
PDFObjectDictionary& PDFOutlineHierarchy::RequireDictionary(Node* node) const {
    PDFObjectDictionary* dictionary = GetDictionary(node);
    if (dictionary == nullptr) {
        CORE_THROW(COutline_Hierarchy_Exception, 36, "Outlines not dictionary");
    }
    return *dictionary;
}

std::u16string PDFOutlineHierarchy::GetTitle(Node* node) const {
    const PDFObjectDictionary* dictionary = GetDictionary(node);
    const PDFObject* title = dictionary == nullptr ? nullptr : dictionary->GetObject("Title");
    const PDFObjectString* string = title == nullptr ? nullptr : title->As<PDFObjectString>(file_);
    if (string == nullptr) {
        return {};
    }
    std::u16string text = string->GetText();
    // Control characters become spaces, so a title of A, a line feed and B reads as "A B". The
    // value 0 is left as it is.
    for (char16_t& unit : text) {
        if (unit >= 1 && unit <= 31) {
            unit = u' ';
        }
    }
    return text;
}

std::shared_ptr<CPDF_Destination> PDFOutlineHierarchy::GetDestination(Node* node) const {
    const PDFObjectDictionary* dictionary = GetDictionary(node);
    const PDFObject* dest = dictionary == nullptr ? nullptr : dictionary->GetObject("Dest");
    if (dest == nullptr || catalog_ == nullptr) {
        return nullptr;
    }
    // A malformed destination counts as none, so one bad item does not stop the caller. Just this
    // exception type is caught; others pass through.
    try {
        return ReadDestination(*catalog_, dest);
    } catch (const COutline_Hierarchy_Exception&) {
        return nullptr;
    }
}

// Hands back a tree even when the item has no /A, so the result need not be tested for null. There
// is no catch as in GetDestination: an error raised while the action is read reaches the caller.
std::shared_ptr<PDFActionTree> PDFOutlineHierarchy::GetAction(Node* node) const {
    auto tree = std::make_shared<PDFActionTree>(catalog_);
    const PDFObjectDictionary* dictionary = GetDictionary(node);
    const PDFObject* action = dictionary == nullptr ? nullptr : dictionary->GetObject("A");
    // Actions reach the file through the catalog; without one there is nothing to read them by.
    if (action != nullptr && catalog_ != nullptr) {
        tree->Load(CPDF_Dictionary(action, 36, "Wrong Action"));
    }
    return tree;
}

// Packs the components of /C as opaque ARGB, with shifts of 16, 8 and 0 for red, green and blue:
// [1 0 0.5] gives 0xFFFF007F. A missing array, a length other than 3 or one component that is no
// number makes the whole colour black, not just a part of it.
uint32_t PDFOutlineHierarchy::GetColor(Node* node) const {
    constexpr uint32_t kBlack = 0xFF000000u;
    const PDFObjectDictionary* dictionary = GetDictionary(node);
    const PDFObject* entry = dictionary == nullptr ? nullptr : dictionary->GetObject("C");
    const PDFObjectArray* color = entry == nullptr ? nullptr : entry->As<PDFObjectArray>(file_);
    if (color == nullptr || color->GetCount() != 3) {
        return kBlack;
    }
    uint32_t argb = kBlack;
    for (size_t i = 0; i < 3; ++i) {
        const PDFObjectNumber* number = color->Get(i)->As<PDFObjectNumber>(file_);
        if (number == nullptr) {
            return kBlack;
        }
        argb |= static_cast<uint32_t>(ColorByte(number->GetReal())) << (16 - 8 * i);
    }
    return argb;
}

// A missing /F and one that is not a number both read as 0.
int32_t PDFOutlineHierarchy::GetFlags(Node* node) const {
    const PDFObjectDictionary* dictionary = GetDictionary(node);
    const PDFObject* flags = dictionary == nullptr ? nullptr : dictionary->GetObject("F");
    const PDFObjectNumber* number = flags == nullptr ? nullptr : flags->As<PDFObjectNumber>(file_);
    return number == nullptr ? 0 : static_cast<int32_t>(number->GetInteger());
}

// Positive for an open item, negative for a closed one. A missing, zero or non-integer /Count
// falls back on the number of direct children, so an item with three children and no /Count reads
// as 3 and is treated as open.
int32_t PDFOutlineHierarchy::GetCount(Node* node) const {
    const PDFObjectDictionary* dictionary = GetDictionary(node);
    if (dictionary == nullptr) {
        return 0;
    }
    const PDFObject* count = dictionary->GetObject("Count");
    if (count != nullptr && count->GetType() == EPOT_Int) {
        const int64_t value = static_cast<const PDFObjectInt*>(count)->GetInteger();
        if (value != 0) {
            // The stored integer has 64 bits; clamping keeps its sign, and with it the open or
            // closed state, which a plain narrowing cast could flip.
            return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
        }
    }
    // The children as the dictionaries link them; each item once.
    int32_t children = 0;
    // Remembers the objects passed, so a /Next chain that runs in a circle ends the loop.
    std::unordered_set<const PDFObject*> seen;
    const PDFObject* link = dictionary->GetObject("First");
    while (link != nullptr) {
        const PDFObject* item = link->Resolve(file_);
        if (item->GetType() != EPOT_Dictionary || !seen.insert(item).second) {
            break;
        }
        ++children;
        link = static_cast<const PDFObjectDictionary*>(item)->GetObject("Next");
    }
    return children;
}

// Like the setters below, this builds the change and leaves applying it to the caller.
std::unique_ptr<ChangeDictionaryEntryAction> PDFOutlineHierarchy::SetTitle(
    Node* node, std::u16string_view title) {
    return std::make_unique<ChangeDictionaryEntryAction>(RequireDictionary(node), "Title",
                                                         std::make_unique<PDFObjectLiteral>(title));
}

// The tree is saved first and /A then points to the result by reference. When the save yields
// nothing, the value is null, which takes the entry out.
std::unique_ptr<ChangeDictionaryEntryAction> PDFOutlineHierarchy::SetAction(Node* node,
                                                                            PDFActionTree& action) {
    std::shared_ptr<PDFObjectReference> saved = action.Save();
    return std::make_unique<ChangeDictionaryEntryAction>(
        RequireDictionary(node), "A", saved == nullptr ? nullptr : CloneReference(*saved));
}

// The alpha byte is dropped and the rest stored as fractions from 0 to 1: 0xFFFF0000 becomes 1, 0,
// 0.
std::unique_ptr<ChangeDictionaryEntryAction> PDFOutlineHierarchy::SetColor(Node* node,
                                                                           uint32_t argb) {
    auto color = std::make_unique<PDFObjectArray>();
    for (int shift : {16, 8, 0}) {
        color->Add(
            std::make_unique<PDFObjectReal>(static_cast<float>((argb >> shift) & 0xFF) / 255.0f));
    }
    return std::make_unique<ChangeDictionaryEntryAction>(RequireDictionary(node), "C",
                                                         std::move(color));
}

std::unique_ptr<ChangeDictionaryEntryAction> PDFOutlineHierarchy::SetFlags(Node* node,
                                                                           int32_t flags) {
    return std::make_unique<ChangeDictionaryEntryAction>(RequireDictionary(node), "F",
                                                         std::make_unique<PDFObjectInt>(flags));
}

std::unique_ptr<ChangeDictionaryEntryAction> PDFOutlineHierarchy::SetCount(Node* node,
                                                                           int32_t count) {
    return std::make_unique<ChangeDictionaryEntryAction>(RequireDictionary(node), "Count",
                                                         std::make_unique<PDFObjectInt>(count));
}

// Does the work of the five link setters below. A null node as the target leaves the value null,
// which takes the entry out, as needed for /Next at the end of a sibling list.
std::unique_ptr<ChangeDictionaryEntryAction> PDFOutlineHierarchy::SetLink(Node* node,
                                                                          std::string_view key,
                                                                          Node* other) {
    std::unique_ptr<PDFObject> value;
    if (other != nullptr) {
        value = CloneReference(*other->GetPayload());
    }
    return std::make_unique<ChangeDictionaryEntryAction>(RequireDictionary(node), std::string(key),
                                                         std::move(value));
}

// Null means the root here and not removal, because the /Parent of a top-level item is the outline
// dictionary itself.
std::unique_ptr<ChangeDictionaryEntryAction> PDFOutlineHierarchy::SetParent(Node* node,
                                                                            Node* other) {
    return SetLink(node, "Parent", OrRoot(other));
}
std::unique_ptr<ChangeDictionaryEntryAction> PDFOutlineHierarchy::SetFirst(Node* node,
                                                                           Node* other) {
    return SetLink(node, "First", other);
}
std::unique_ptr<ChangeDictionaryEntryAction> PDFOutlineHierarchy::SetLast(Node* node, Node* other) {
    return SetLink(node, "Last", other);
}
std::unique_ptr<ChangeDictionaryEntryAction> PDFOutlineHierarchy::SetNext(Node* node, Node* other) {
    return SetLink(node, "Next", other);
}
std::unique_ptr<ChangeDictionaryEntryAction> PDFOutlineHierarchy::SetPrev(Node* node, Node* other) {
    return SetLink(node, "Prev", other);
}

// Prefers a value already worked out for the current edit to the one in the file, which does not
// change until the edit is applied.
int32_t PDFOutlineHierarchy::CountOf(Node* node, const CountOverlay& overlay) const {
    for (const auto& [changed, count] : overlay) {
        if (changed == node) {
            return count;
        }
    }
    return GetCount(node);
}

// Adds delta visible items at node and carries the change up through its open ancestors. The
// results go into the overlay, one entry per node, so a later walk can build on them and each
// /Count is written once.
void PDFOutlineHierarchy::CollectCounts(Node* node, int32_t delta, CountOverlay& overlay) const {
    Node* root = tree_->GetRoot();
    for (Node* current = OrRoot(node); current != nullptr;) {
        const int32_t count = CountOf(current, overlay);
        // The sign tells open from closed and the size is the number of items, so a positive delta
        // has to grow the size either way: with delta 1, an open 3 becomes 4 and a closed -3
        // becomes -4.
        const int32_t updated = count < 0 ? count - delta : count + delta;
        auto it = std::find_if(overlay.begin(), overlay.end(),
                               [&](const auto& entry) { return entry.first == current; });
        if (it == overlay.end()) {
            overlay.emplace_back(current, updated);
        } else {
            it->second = updated;
        }
        // A closed item hides the change from its ancestors; the root is changed only when the
        // walk starts there.
        if (count < 0 || current == root || current->GetParent() == root) {
            break;
        }
        current = current->GetParent();
    }
}

void PDFOutlineHierarchy::AddCounts(MultipleAction& edit, const CountOverlay& overlay) {
    for (const auto& [node, count] : overlay) {
        edit.Add(SetCount(node, count));
    }
}

// Changes /Count alone, without links or tree. It starts from an empty overlay, so it reads the
// counts as the file has them now and knows nothing of edits not applied yet.
std::unique_ptr<MultipleAction> PDFOutlineHierarchy::AdjustCounts(Node* node, int32_t delta) {
    auto edit = std::make_unique<MultipleAction>();
    CountOverlay overlay;
    CollectCounts(node, delta, overlay);
    AddCounts(*edit, overlay);
    return edit;
}

// Builds a new item behind anchor, or as the first child when anchor is null. Unlike in MoveItem,
// the parent is not taken from anchor, so an anchor has to be a child of the parent passed with
// it.
std::unique_ptr<MultipleAction> PDFOutlineHierarchy::CreateItem(Node* parent, Node* anchor) {
    parent = OrRoot(parent);
    auto edit = std::make_unique<MultipleAction>();
    // The empty dictionary joins the file right away and not through the edit, because the setters
    // below look it up by its reference.
    std::shared_ptr<PDFObjectReference> reference =
        file_.AddIndirectObject(std::make_shared<PDFObjectDictionary>());
    auto detached = std::make_unique<Node>(CloneReference(*reference));
    // Taken before detached is moved into the tree action; the move passes on ownership, and the
    // node stays at the same address.
    Node* item = detached.get();
    // The following sibling as the tree has it now, before anything is applied.
    Node* following = anchor != nullptr ? anchor->GetNext() : parent->GetFirstChild();
    edit->Add(std::make_unique<TreeNodeAction<std::shared_ptr<PDFObjectReference>>>(
        *tree_, parent, anchor, std::move(detached)));
    edit->Add(SetTitle(item, u""));
    edit->Add(SetLink(item, "Parent", parent));
    if (anchor != nullptr) {
        edit->Add(SetPrev(item, anchor));
        edit->Add(SetNext(anchor, item));
    } else {
        edit->Add(SetFirst(parent, item));
    }
    if (following != nullptr) {
        edit->Add(SetNext(item, following));
        edit->Add(SetPrev(following, item));
    } else {
        edit->Add(SetLast(parent, item));
    }
    CountOverlay overlay;
    // One new item without children adds 1. The links are not applied yet, so a parent without
    // /Count still counts its old children: 3 becomes 4.
    CollectCounts(parent, 1, overlay);
    AddCounts(*edit, overlay);
    return edit;
}

// Closes the gap between the neighbours, corrects the counts and takes the node out of the tree.
// The item needs a parent to relink, so the root cannot be passed.
std::unique_ptr<MultipleAction> PDFOutlineHierarchy::RemoveItem(Node* node) {
    auto edit = std::make_unique<MultipleAction>();
    Node* parent = node->GetParent();
    Node* prev = node->GetPrev();
    Node* next = node->GetNext();
    // Where a neighbour is missing, the change goes to /First or /Last of the parent instead. For
    // an only child both are missing, and both entries of the parent are taken out.
    edit->Add(prev != nullptr ? SetNext(prev, next) : SetFirst(parent, next));
    edit->Add(next != nullptr ? SetPrev(next, prev) : SetLast(parent, prev));
    const int32_t count = GetCount(node);
    CountOverlay overlay;
    // An open item takes its visible descendants along, so a count of 4 removes 5. A closed item
    // or a leaf showed only itself and removes 1.
    CollectCounts(parent, count > 0 ? -(1 + count) : -1, overlay);
    AddCounts(*edit, overlay);
    edit->Add(std::make_unique<TreeNodeAction<std::shared_ptr<PDFObjectReference>>>(*tree_, node));
    return edit;
}

// Moves node behind anchor, or to the front of newParent when anchor is null. Neighbours are read
// from the tree as it stands before the move, and the tree action comes last in the edit. The
// result is null when there is nothing to move, so callers have to test it.
std::unique_ptr<MultipleAction> PDFOutlineHierarchy::MoveItem(Node* newParent, Node* anchor,
                                                              Node* node) {
    newParent = OrRoot(newParent);
    if (anchor != nullptr) {
        // The parent of anchor wins over the one passed in, so the two cannot disagree. This has
        // to come before the tests below, which rely on the final parent.
        newParent = anchor->GetParent();
    }
    Node* oldParent = node->GetParent();
    Node* prev = node->GetPrev();
    Node* next = node->GetNext();
    // No move when the place is the present one, or when it lies inside the item's own subtree,
    // which would cut that branch off in a ring. The middle test also covers an item that stays
    // first, where anchor and prev are both null.
    if (anchor == node || (newParent == oldParent && anchor == prev) ||
        OutlineTree::IsAncestorOrSelf(node, newParent)) {
        return nullptr;
    }
    auto edit = std::make_unique<MultipleAction>();
    edit->Add(prev != nullptr ? SetNext(prev, next) : SetFirst(oldParent, next));
    edit->Add(next != nullptr ? SetPrev(next, prev) : SetLast(oldParent, prev));

    // Both walks see each other's changes where the two places share ancestors.
    const int32_t count = GetCount(node);
    // The item counts itself, plus its visible descendants when open: 4 moves 5, while -4 moves 1.
    const int32_t moved = count < 0 ? 1 : count + 1;
    CountOverlay overlay;
    // Say a leaf goes from X to Y, both open and both in an open top-level P with count 10. The
    // first walk puts P at 9; the second reads that 9 from the overlay and brings it back to 10.
    // Read from the file, P would be 10 again and end at 11.
    CollectCounts(oldParent, -moved, overlay);
    CollectCounts(newParent, moved, overlay);
    AddCounts(*edit, overlay);

    edit->Add(SetLink(node, "Parent", newParent));
    Node* following = nullptr;
    if (anchor != nullptr) {
        edit->Add(SetNext(anchor, node));
        following = anchor->GetNext();
    } else {
        edit->Add(SetFirst(newParent, node));
        following = newParent->GetFirstChild();
    }
    // Equal here means both null: an item that was first goes to the front of another parent and
    // needs no change to /Prev. The test of following against next does the same for an item that
    // stays last.
    if (anchor != prev) {
        edit->Add(SetPrev(node, anchor));
    }
    edit->Add(following != nullptr ? SetPrev(following, node) : SetLast(newParent, node));
    if (following != next) {
        edit->Add(SetNext(node, following));
    }
    edit->Add(std::make_unique<MoveTreeNodeAction<std::shared_ptr<PDFObjectReference>>>(
        *tree_, newParent, anchor, node));
    return edit;
}

// Turns the sign of the item's /Count and passes the change in visible items on to its ancestors.
// Null when the item already is in the wanted state, so callers have to test the result.
std::unique_ptr<MultipleAction> PDFOutlineHierarchy::OpenOrClose(Node* node, bool open) {
    const int32_t count = GetCount(node);
    if (open ? count > 0 : count < 0) {
        return nullptr;
    }
    // The item's own entry is set by hand, since the walk adds a delta and does not turn a sign.
    // Opening an item with -3 stores 3 and adds 3 to an open parent, say from 5 to 8; closing it
    // stores -3 and takes the parent back to 5.
    CountOverlay overlay{{node, -count}};
    CollectCounts(node->GetParent(), -count, overlay);
    // Applied at once. Each action of the edit is then left holding the value it replaced, which
    // is the state of an applied swap: Revert puts the old /Count back (or removes one that was
    // absent), Apply the new one again.
    auto edit = std::make_unique<MultipleAction>();
    for (const auto& [changed, value] : overlay) {
        PDFObjectDictionary& dictionary = RequireDictionary(changed);
        // The old value is taken out before the new one is set, so that the action can own it.
        // Null records that there was no /Count.
        std::unique_ptr<PDFObject> previous = dictionary.RemoveObject("Count");
        dictionary.SetObject("Count", std::make_unique<PDFObjectInt>(value));
        edit->Add(std::make_unique<ChangeDictionaryEntryAction>(dictionary, "Count",
                                                                std::move(previous)));
    }
    return edit;
}

std::unique_ptr<MultipleAction> PDFOutlineHierarchy::Expand(Node* node) {
    return OpenOrClose(node, true);
}

std::unique_ptr<MultipleAction> PDFOutlineHierarchy::Collapse(Node* node) {
    return OpenOrClose(node, false);
}

}  // namespace Core
