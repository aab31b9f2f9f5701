/*
 * Serves a PDF document's outline as the data source of a tree view and turns tree gestures, menu
 * commands and property edits into undoable changes of that outline. The tree asks for rows, text,
 * fonts and colors, and the answers are read from the outline at each call, so no copy of the tree
 * is kept. Edits check MayModify, gather their steps in one compound action and pass it to Commit,
 * which applies it unless told it has already run and puts it in the undo history. Steps for the
 * selection and the first visible row travel with most edits, so undo can bring the pane back as
 * well. The controller is held weakly, so calls made after it is gone find no outline and do
 * nothing.
 */
#include "app/document/controller/bookmark_controller.h"

#include <wx/menu.h>
#include <wx/window.h>

#include "app/commands/actions/action_registry.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/document/controller/bookmark_undo_steps.h"
#include "app/document/controller/bookmarks_pane_view.h"
#include "app/document/controller/document_controller.h"
#include "app/document/controller/pane_views.h"
#include "app/document/controller/select_destination_dialog.h"
#include "app/document/model/pdf_document.h"
#include "app/panes/docking/pane_manager.h"
#include "app/panes/tree_view/tree_font.h"
#include "app/panes/tree_view/tree_view.h"
#include "app/view/document_views/document_view.h"
#include "common/localization/localization.h"
#include "common/logger/logger.h"
#include "engine/base/runtime/core_exception.h"
#include "engine/document/structure/pdf_action_tree.h"
#include "engine/document/structure/pdf_destination.h"
#include "engine/edit/undo/change_dictionary_entry_action.h"
#include "engine/edit/undo/multiple_action.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/syntax/objects/pdf_object_dictionary.h"
#include "platform/utf8/utf8.h"

namespace {

using Node = BookmarkController::Node;

constexpr uint32_t kSave = 57603;
constexpr uint32_t kUndo = 57643;
constexpr uint32_t kRedo = 57644;
constexpr uint32_t kZoomCommands = 2229;
constexpr int kPropertiesPane = 1;
constexpr uint32_t kActionCaption = 6871;
constexpr uint32_t kStyleText = 4607;
constexpr uint32_t kColorText = 4610;
constexpr uint32_t kEventsText = 6854;
// The outline's style bits.
constexpr int32_t kItalicFlag = 1;
// The two bits combine to 0 through 3. That range serves both as the index into styledFonts_ and
// as the value of the style property, so a further bit would need both widened.
constexpr int32_t kBoldFlag = 2;

// Applies the step and adds it to the compound, for recipes whose later steps need the outline
// as the earlier ones leave it.
void AddApplied(Core::MultipleAction& edit, std::unique_ptr<Core::RollableAction> step,
                Core::Document& document) {
    // An edit built this way must reach Commit with applied set to true, or its steps would run a
    // second time.
    step->Apply(document);
    edit.Add(std::move(step));
}

// A mode shared by the whole application rather than one document. It suppresses the context menu
// and drag moves here.
bool HiddenMode() {
    return PDFDocument::GetServices().hideMode;
}

// The popup menu of the commands at the point; 0 when it is dismissed.
uint32_t ShowPopupMenu(wxWindow& window, const std::vector<uint32_t>& commands,
                       const wxPoint& point) {
    // Command 0 marks a separator in the list, which leaves 0 free to mean that nothing was
    // chosen.
    wxMenu menu;
    for (const uint32_t command : commands) {
        if (command == 0) {
            menu.AppendSeparator();
        } else {
            menu.Append(static_cast<int>(command), ToWxString(Localization::LoadText(command)));
        }
    }
    // wxWidgets blocks here until the menu closes and reports wxID_NONE when no item was picked.
    const int chosen = window.GetPopupMenuSelectionFromUser(menu, point);
    return chosen == wxID_NONE ? 0 : static_cast<uint32_t>(chosen);
}

}  // namespace

// The menu chooser starts as the real popup and is held as a callable, so another one can answer
// in its place.
BookmarkController::BookmarkController(std::weak_ptr<DocumentController> controller)
    : controller_(std::move(controller)), menuChooser_(ShowPopupMenu) {
    ReloadImages();
}

BookmarkController::~BookmarkController() = default;

// The gate for nearly everything below: null when the controller is gone, has no document, or the
// document is not loaded yet. The outline belongs to the document, so it is fetched anew by each
// method and not stored.
Core::PDFOutlineHierarchy* BookmarkController::GetOutline() const {
    const std::shared_ptr<DocumentController> controller = controller_.lock();
    PDFDocument* document = controller ? controller->GetDocument() : nullptr;
    if (document == nullptr || !document->IsLoaded()) {
        return nullptr;
    }
    return document->GetOutlineHierarchy();
}

// The same document under its engine base type, which the undo steps take. It passes the same
// checks as GetOutline, so a non-null outline means a non-null result here.
Core::Document* BookmarkController::EngineDocument() const {
    const std::shared_ptr<DocumentController> controller = controller_.lock();
    PDFDocument* document = controller ? controller->GetDocument() : nullptr;
    return document != nullptr && document->IsLoaded() ? document : nullptr;
}

TreeView* BookmarkController::GetTreeView() const {
    const std::shared_ptr<DocumentController> controller = controller_.lock();
    return controller ? controller->GetBookmarksPaneView()->GetTree() : nullptr;
}

// A non-null result also means GetOutline is non-null. The getters for the selected style, color
// and action rely on this and use the outline without a check of their own.
Node* BookmarkController::GetSelectedNode() const {
    TreeView* tree = GetTreeView();
    return tree != nullptr && GetOutline() != nullptr ? NodeOf(tree->GetSelectedItem()) : nullptr;
}

TreeNode BookmarkController::FirstVisible() const {
    TreeView* tree = GetTreeView();
    return tree != nullptr ? tree->GetFirstVisible() : nullptr;
}

void BookmarkController::ReloadImages() {
    images_.LoadResource(kPicture, u"PNG");
}

// Also true when there is no outline at all, since GetFirstItem then returns null.
bool BookmarkController::IsEmpty() {
    return GetFirstItem() == nullptr;
}

// Follows the selected bookmark. The properties are refreshed ahead of the checks, so the pane is
// brought up to date even when there is no selection or no view to move. A destination wins over
// an action; the action is looked at only when the item has no destination.
void BookmarkController::ActivateSelection() {
    RefreshProperties();
    Core::PDFOutlineHierarchy* outline = GetOutline();
    Node* node = GetSelectedNode();
    const std::shared_ptr<DocumentController> controller = controller_.lock();
    BaseDocumentView* view = controller ? controller->GetView() : nullptr;
    if (outline == nullptr || node == nullptr || view == nullptr) {
        return;
    }
    auto* documentView = dynamic_cast<DocumentView*>(view);
    if (const std::shared_ptr<Core::CPDF_Destination> destination = outline->GetDestination(node)) {
        view->GoToDestination(*destination);
        if (documentView != nullptr) {
            documentView->UpdateCaretPosition();
        }
    } else {
        // Both reading and running the action can throw on a malformed file. The error is logged
        // and the method goes on, so the focus and the zoom commands below are still handled.
        try {
            if (const std::shared_ptr<Core::PDFActionTree> action = outline->GetAction(node);
                action && action->GetRootAction()) {
                view->RunActions(*action);
            }
        } catch (const Core::CCore_Exception& error) {
            Logger::Instance().WriteLine(u"bookmark action left out: " +
                                         Platform::Utf8::Decode(error.what()));
        }
    }
    if (documentView != nullptr) {
        documentView->SetAnnotationManagersActive(false);
    }
    // Focus is given to the tree after the navigation, so the user can go on moving through the
    // bookmarks from the keyboard.
    if (TreeView* tree = GetTreeView()) {
        tree->SetFocus();
    }
    ActionRegistry::Instance().UpdateActions(kZoomCommands);
}

// Null for a top-level item, which ends the upward walks in GetLevel, GetNextVisible and the drop
// checks.
TreeNode BookmarkController::GetParent(TreeNode node) {
    Core::PDFOutlineHierarchy* outline = GetOutline();
    return outline != nullptr && node != nullptr ? outline->GetParent(NodeOf(node)) : nullptr;
}

TreeNode BookmarkController::GetFirstItem() {
    Core::PDFOutlineHierarchy* outline = GetOutline();
    return outline != nullptr ? outline->GetFirstChild(nullptr) : nullptr;
}

// The row above is the previous sibling's deepest last descendant reachable through open items, or
// the parent when there is no previous sibling. With A open over A1 and A2, followed by B, the row
// above B is A2 and the row above A1 is A.
TreeNode BookmarkController::GetPrevVisible(TreeNode node) {
    if (node == nullptr || GetOutline() == nullptr) {
        return nullptr;
    }
    Node* previous = NodeOf(node)->GetPrev();
    if (previous == nullptr) {
        return GetParent(node);
    }
    while (IsExpanded(previous) && previous->GetLastChild() != nullptr) {
        previous = previous->GetLastChild();
    }
    return previous;
}

// The row below is the first child of an open item, otherwise the next sibling of the nearest
// ancestor-or-self that has one. With A open over A1 and A2, followed by B, the search from A2
// finds no sibling, climbs to A and returns B; from B it returns null.
TreeNode BookmarkController::GetNextVisible(TreeNode node) {
    if (node == nullptr || GetOutline() == nullptr) {
        return nullptr;
    }
    Node* current = NodeOf(node);
    if (IsExpanded(current) && current->GetFirstChild() != nullptr) {
        return current->GetFirstChild();
    }
    for (Node* n = current; n != nullptr; n = NodeOf(GetParent(n))) {
        if (n->GetNext() != nullptr) {
            return n->GetNext();
        }
    }
    return nullptr;
}

// Walks the open rows one by one, so the cost grows with their number. A open over A1 and A2,
// followed by B, counts 4; with A closed it counts 2.
int BookmarkController::GetVisibleCount() {
    int count = 0;
    for (TreeNode node = GetFirstItem(); node != nullptr; node = GetNextVisible(node)) {
        ++count;
    }
    return count;
}

TreeNode BookmarkController::GetPrevSibling(TreeNode node) {
    return node == nullptr ? nullptr : NodeOf(node)->GetPrev();
}

TreeNode BookmarkController::GetNextSibling(TreeNode node) {
    return node == nullptr ? nullptr : NodeOf(node)->GetNext();
}

bool BookmarkController::HasChildren(TreeNode node) {
    return node != nullptr && NodeOf(node)->GetFirstChild() != nullptr;
}

// Counts ancestors: a top-level item is level 0 and its child level 1. A null node also gives 0.
int BookmarkController::GetLevel(TreeNode node) {
    int level = 0;
    for (TreeNode parent = GetParent(node); parent != nullptr; parent = GetParent(parent)) {
        ++level;
    }
    return level;
}

// One picture serves each row, whatever the node.
const SmartBitmap* BookmarkController::GetImage(TreeNode) {
    return &images_;
}

std::u16string BookmarkController::GetText(TreeNode node) {
    Core::PDFOutlineHierarchy* outline = GetOutline();
    return outline != nullptr && node != nullptr ? outline->GetTitle(NodeOf(node))
                                                 : std::u16string();
}

// Without a tree there is no base font and the result is null; without an outline or a node the
// plain view font is returned.
std::shared_ptr<TreeFont> BookmarkController::GetFont(TreeNode node) {
    TreeView* tree = GetTreeView();
    std::shared_ptr<TreeFont> base = tree != nullptr ? tree->GetFont() : nullptr;
    Core::PDFOutlineHierarchy* outline = GetOutline();
    if (base == nullptr || outline == nullptr || node == nullptr) {
        return base;
    }
    // The view keeps a label's measure while its font stays the same object: one font per
    // style and view font.
    if (base != baseFont_) {
        baseFont_ = base;
        for (auto& styled : styledFonts_) {
            styled.reset();
        }
    }
    // The mask keeps the index within 0 to 3 even if the file sets other bits: flags of 7 give 3,
    // the bold italic font.
    const int32_t flags = outline->GetFlags(NodeOf(node)) & (kItalicFlag | kBoldFlag);
    std::shared_ptr<TreeFont>& styled = styledFonts_[flags];
    if (styled == nullptr) {
        // Made on first use of a style and kept until the view's font object changes. Weight 700
        // is bold and 400 regular.
        styled = base->WithStyle((flags & kBoldFlag) != 0 ? 700 : 400, (flags & kItalicFlag) != 0);
    }
    return styled;
}

// Opaque black stands in when there is no outline or no node.
uint32_t BookmarkController::GetTextColor(TreeNode node) {
    Core::PDFOutlineHierarchy* outline = GetOutline();
    return outline != nullptr && node != nullptr ? outline->GetColor(NodeOf(node)) : 0xFF000000u;
}

bool BookmarkController::IsSelected(TreeNode node) {
    TreeView* tree = GetTreeView();
    return tree != nullptr && node != nullptr && tree->GetSelectedItem() == node;
}

bool BookmarkController::IsExpanded(TreeNode node) {
    Core::PDFOutlineHierarchy* outline = GetOutline();
    return outline != nullptr && node != nullptr && outline->IsOpen(NodeOf(node));
}

// An item that is already open is left alone, so no needless repaint follows.
void BookmarkController::Expand(TreeNode node) {
    Core::PDFOutlineHierarchy* outline = GetOutline();
    if (outline == nullptr || node == nullptr || outline->IsOpen(NodeOf(node))) {
        return;
    }
    // Opening is no edit of the document: the change is not kept for undo.
    outline->Expand(NodeOf(node));
    if (TreeView* tree = GetTreeView()) {
        tree->Refresh();
    }
}

// The counterpart of Expand: like it, this goes past the undo history.
void BookmarkController::Collapse(TreeNode node) {
    Core::PDFOutlineHierarchy* outline = GetOutline();
    if (outline == nullptr || node == nullptr || !outline->IsOpen(NodeOf(node))) {
        return;
    }
    outline->Collapse(NodeOf(node));
    if (TreeView* tree = GetTreeView()) {
        tree->Refresh();
    }
}

// Items without children are skipped, so their open state never changes from here.
void BookmarkController::ToggleExpand(TreeNode node) {
    if (!HasChildren(node)) {
        return;
    }
    if (IsExpanded(node)) {
        Collapse(node);
    } else {
        Expand(node);
    }
}

// A change of selection only updates the properties. Going to the destination or running the
// action is left to OnItemClick.
void BookmarkController::OnSelectionChanged(TreeNode) {
    RefreshProperties();
}

void BookmarkController::OnItemClick(TreeNode) {
    ActivateSelection();
}

// Chooses the menu from what was hit. On an item's picture or label the item is selected first,
// because SetDestination and the properties pane work on the selection and not on the node
// clicked. Anywhere else a single command is offered: adding to an empty outline, or removing all
// from a filled one. Zeros are separators.
std::vector<uint32_t> BookmarkController::ContextMenuCommands(const TreeHitInfo& hit) {
    if (hit.node != nullptr && (hit.flags & (TreeHitInfo::kImage | TreeHitInfo::kLabel)) != 0) {
        if (TreeView* tree = GetTreeView()) {
            tree->SelectItem(hit.node);
        }
        return {kAddChild,  kAddBefore, kAddAfter,       0,          kRename, 0, kRemove,
                kRemoveAll, 0,          kSetDestination, kProperties};
    }
    return {IsEmpty() ? kAddBookmark : kRemoveAll};
}

// The menu needs the modify permission, though the edit methods behind it check again for
// themselves.
void BookmarkController::OnContextMenu(const wxPoint& point) {
    const std::shared_ptr<DocumentController> controller = controller_.lock();
    if (!controller || !controller->GetPermissions().IsAllowed(kModifyKind, true)) {
        return;
    }
    if (HiddenMode()) {
        return;
    }
    TreeView* tree = GetTreeView();
    if (tree == nullptr) {
        return;
    }
    RefreshProperties();
    const TreeHitInfo hit = tree->HitTest(point);
    const std::vector<uint32_t> commands = ContextMenuCommands(hit);
    const uint32_t chosen = menuChooser_ ? menuChooser_(*tree, commands, point) : 0;
    if (chosen != 0) {
        // A click beside the items can pass a null node. That is harmless to the two commands
        // offered there, since neither uses it.
        RunCommand(chosen, NodeOf(hit.node));
    }
}

// Commands take the clicked node, except kSetDestination, which reads the selection. Unknown
// commands are ignored.
void BookmarkController::RunCommand(uint32_t command, Node* node) {
    switch (command) {
        case kAddChild:
            AddChild(node);
            break;
        case kAddBefore:
            AddBefore(node);
            break;
        case kAddAfter:
            AddAfter(node);
            break;
        case kRename:
            if (TreeView* tree = GetTreeView(); tree != nullptr && node != nullptr) {
                // This only opens the label editor; the title is not touched here.
                tree->EditLabel(node);
            }
            break;
        case kRemove:
            RemoveItem(node);
            break;
        case kSetDestination:
            SetDestination();
            break;
        case kProperties:
            PaneManager::Instance().SetPaneVisible(kPropertiesPane, true);
            break;
        case kAddBookmark:
            // A null parent means the top level, so the new bookmark becomes its last item.
            AddChild(nullptr);
            break;
        case kRemoveAll:
            RemoveAll();
            break;
        default:
            break;
    }
}

// Goes through SetItemTitle, so an unchanged text leaves no undo entry.
void BookmarkController::RenameItem(TreeNode node, const std::u16string& text) {
    SetItemTitle(NodeOf(node), text);
}

// Refuses the item itself, its present parent, where it already is a child, and its own
// descendants, since such a move would cut the branch loose in a ring. Dragging A onto its child
// A1 climbs from A1, meets A and is refused.
bool BookmarkController::CanDropOn(TreeNode target, TreeNode source) {
    if (target == nullptr || source == nullptr || target == source || GetParent(source) == target) {
        return false;
    }
    for (TreeNode up = GetParent(target); up != nullptr; up = GetParent(up)) {
        if (up == source) {
            return false;
        }
    }
    return true;
}

// Unlike CanDropOn, this accepts the source's own parent as target. The position plays no part;
// only the item itself and its descendants are ruled out.
bool BookmarkController::CanDropAt(TreeNode target, TreeNode source, DropPosition) {
    if (target == nullptr || source == nullptr || target == source) {
        return false;
    }
    for (TreeNode up = GetParent(target); up != nullptr; up = GetParent(up)) {
        if (up == source) {
            return false;
        }
    }
    return true;
}

void BookmarkController::DropOn(TreeNode, TreeNode) {}

// The tree names the target first, while the move methods take the source first, so the arguments
// swap here. The permission is checked later, in Move.
void BookmarkController::DropAt(TreeNode target, TreeNode source, DropPosition position) {
    if (HiddenMode()) {
        return;
    }
    switch (position) {
        case DropPosition::Before:
            MoveBefore(NodeOf(source), NodeOf(target));
            break;
        case DropPosition::After:
            MoveAfter(NodeOf(source), NodeOf(target));
            break;
        case DropPosition::Inside:
            MoveInside(NodeOf(source), NodeOf(target));
            break;
    }
}

// Requires a loaded outline as well as the permission, so after a true result EngineDocument is
// non-null too.
bool BookmarkController::MayModify() {
    const std::shared_ptr<DocumentController> controller = controller_.lock();
    return controller && GetOutline() != nullptr &&
           controller->GetPermissions().IsAllowed(kModifyKind, true);
}

// Makes a step that selects a node in the tree. The flag sets the direction it serves: true for
// undo, false for apply and redo. A null node stands for no selection.
std::unique_ptr<Core::RollableAction> BookmarkController::Selected(Node* node, bool onRevert) {
    return std::make_unique<MarkedBookmarkAction>(onRevert, controller_, node);
}

// The same for the row at the top of the pane.
std::unique_ptr<Core::RollableAction> BookmarkController::FirstRow(Node* node, bool onRevert) {
    return std::make_unique<FirstVisibleBookmarkAction>(onRevert, controller_, node);
}

// Records where the pane stood, so the nodes must be read before the outline changes. The pair
// goes in front of the outline steps: an undo working from last to first then reaches it once the
// old items are back.
void BookmarkController::AddRevertFrame(Core::MultipleAction& edit, Node* selection, Node* first) {
    edit.Add(Selected(selection, true));
    edit.Add(FirstRow(first, true));
}

// The common end of the edits. Pass applied as true only when each step has already run, as Insert
// and RemoveAll do. If the document has gone meanwhile, the edit is dropped without effect.
void BookmarkController::Commit(std::unique_ptr<Core::MultipleAction> edit, bool applied) {
    const std::shared_ptr<DocumentController> controller = controller_.lock();
    PDFDocument* document = controller ? controller->GetDocument() : nullptr;
    if (document == nullptr || !document->IsLoaded()) {
        return;
    }
    if (!applied) {
        edit->Apply(*document);
    }
    // The history takes ownership, so the edit must not be touched after this. The Save, Undo and
    // Redo commands are then updated, as their state may depend on the new entry.
    document->GetUndoHistory().Add(std::move(edit));
    ActionRegistry& registry = ActionRegistry::Instance();
    for (const uint32_t command : {kSave, kUndo, kRedo}) {
        registry.UpdateAction(command);
    }
}

// Creates an untitled item under the parent, directly after the anchor; a null parent means the
// top level and a null anchor the first place. The item has no node until the creation step has
// run, so the caller passes a function that finds it afterwards.
void BookmarkController::Insert(Node* parent, Node* anchor, const std::function<Node*()>& find) {
    Core::PDFOutlineHierarchy* outline = GetOutline();
    Core::Document* document = EngineDocument();
    if (outline == nullptr || document == nullptr || !MayModify()) {
        return;
    }
    // Selection and top row are read before the creation step, because undo must return to the
    // state before it.
    Node* oldSelection = GetSelectedNode();
    Node* oldFirst = NodeOf(FirstVisible());
    auto edit = std::make_unique<Core::MultipleAction>();
    AddRevertFrame(*edit, oldSelection, oldFirst);
    edit->Add(outline->CreateItem(parent, anchor));
    edit->Apply(*document);
    // The new item exists only now; its title and the frame's last steps go in applied.
    if (Node* created = find(); created != nullptr) {
        std::unique_ptr<Core::RollableAction> title =
            outline->SetTitle(created, Localization::LoadText(kUntitled));
        AddApplied(*edit, std::move(title), *document);
    }
    AddApplied(*edit, FirstRow(oldFirst, true), *document);
    // The earlier selection is kept; the new item does not become selected.
    AddApplied(*edit, Selected(oldSelection, false), *document);
    Commit(std::move(edit), true);
    if (TreeView* tree = GetTreeView()) {
        tree->Refresh();
    }
}

void BookmarkController::AddChild(Node* parent) {
    Core::PDFOutlineHierarchy* outline = GetOutline();
    if (outline == nullptr) {
        return;
    }
    // The last child is read twice on purpose: as the anchor before the insertion and, through the
    // function, as the new item after it. With children A1 and A2 the anchor is A2, and the later
    // call returns the item added behind it.
    Insert(parent, outline->GetLastChild(parent),
           [outline, parent] { return outline->GetLastChild(parent); });
}

void BookmarkController::AddBefore(Node* node) {
    Core::PDFOutlineHierarchy* outline = GetOutline();
    if (outline == nullptr || node == nullptr) {
        return;
    }
    // For a first child the previous sibling is null, so the new item goes to the front.
    // Afterwards the node's previous sibling is the new item.
    Insert(outline->GetParent(node), node->GetPrev(), [node] { return node->GetPrev(); });
}

void BookmarkController::AddAfter(Node* node) {
    Core::PDFOutlineHierarchy* outline = GetOutline();
    if (outline == nullptr || node == nullptr) {
        return;
    }
    // The node is its own anchor, so the new item turns up as its next sibling.
    Insert(outline->GetParent(node), node, [node] { return node->GetNext(); });
}

void BookmarkController::SetItemTitle(Node* node, const std::u16string& text) {
    Core::PDFOutlineHierarchy* outline = GetOutline();
    // The same title exactly is no edit; a change of case is one.
    if (outline == nullptr || node == nullptr || outline->GetTitle(node) == text || !MayModify()) {
        return;
    }
    auto edit = std::make_unique<Core::MultipleAction>();
    // Selecting the item in both directions makes undo as well as redo show the bookmark whose
    // title changed.
    edit->Add(Selected(node, true));
    edit->Add(outline->SetTitle(node, text));
    edit->Add(Selected(node, false));
    Commit(std::move(edit));
    // The title may have been edited in the tree, so the properties pane has to be told.
    RefreshProperties();
}

// Removes one item and moves the selection to a neighbor: the previous sibling, else the parent,
// else the next sibling. From top-level A, B and C, removing B selects A and removing A selects B;
// removing a sole item leaves null. The neighbor is looked up first, while the node is still
// linked in.
void BookmarkController::RemoveItem(Node* node) {
    Core::PDFOutlineHierarchy* outline = GetOutline();
    if (outline == nullptr || node == nullptr || !MayModify()) {
        return;
    }
    Node* oldFirst = NodeOf(FirstVisible());
    Node* next = node->GetPrev();
    if (next == nullptr) {
        next = outline->GetParent(node);
    }
    if (next == nullptr) {
        next = node->GetNext();
    }
    // If the removed item was the top row, the neighbor takes over that role; otherwise the pane
    // keeps its top row.
    Node* newFirst = oldFirst == node ? next : oldFirst;
    auto edit = std::make_unique<Core::MultipleAction>();
    edit->Add(Selected(node, true));
    edit->Add(FirstRow(oldFirst, true));
    edit->Add(outline->RemoveItem(node));
    edit->Add(FirstRow(newFirst, false));
    edit->Add(Selected(next, false));
    // Nothing has been applied so far; Commit runs the steps in the order added.
    Commit(std::move(edit));
}

void BookmarkController::RemoveAll() {
    Core::PDFOutlineHierarchy* outline = GetOutline();
    if (outline == nullptr || outline->GetFirstChild(nullptr) == nullptr || !MayModify()) {
        return;
    }
    // The top-level items are gathered first, because a removal changes the sibling links this
    // loop follows. Their children need no steps of their own, as they hang below them.
    std::vector<Node*> items;
    for (Node* item = outline->GetFirstChild(nullptr); item != nullptr; item = item->GetNext()) {
        items.push_back(item);
    }
    auto edit = std::make_unique<Core::MultipleAction>();
    AddRevertFrame(*edit, GetSelectedNode(), NodeOf(FirstVisible()));
    // Each removal is made against the outline as the ones before it leave it.
    Core::Document* document = EngineDocument();
    // The document pointer needs no check: the outline and permission tests above already passed,
    // which implies a loaded document.
    for (Node* item : items) {
        AddApplied(*edit, outline->RemoveItem(item), *document);
    }
    // Nothing is left to show or select, hence the null nodes.
    AddApplied(*edit, FirstRow(nullptr, false), *document);
    AddApplied(*edit, Selected(nullptr, false), *document);
    Commit(std::move(edit), true);
}

void BookmarkController::SetItemStyle(Node* node, bool bold, bool italic) {
    Core::PDFOutlineHierarchy* outline = GetOutline();
    if (outline == nullptr || node == nullptr || !MayModify()) {
        return;
    }
    auto edit = std::make_unique<Core::MultipleAction>();
    edit->Add(Selected(node, true));
    // The flags are written as a whole from the two choices: bold and italic give 3, bold alone 2,
    // neither 0.
    edit->Add(outline->SetFlags(node, (bold ? kBoldFlag : 0) | (italic ? kItalicFlag : 0)));
    edit->Add(Selected(node, false));
    Commit(std::move(edit));
}

// Takes the color as ARGB, the form GetTextColor returns; the property pane's COLORREF is
// converted in SetSelectedColor.
void BookmarkController::SetItemColor(Node* node, uint32_t argb) {
    Core::PDFOutlineHierarchy* outline = GetOutline();
    if (outline == nullptr || node == nullptr || !MayModify()) {
        return;
    }
    auto edit = std::make_unique<Core::MultipleAction>();
    edit->Add(Selected(node, true));
    edit->Add(outline->SetColor(node, argb));
    edit->Add(Selected(node, false));
    Commit(std::move(edit));
    if (TreeView* tree = GetTreeView()) {
        tree->Refresh();
    }
}

// A null action is refused, while an action tree without a root action is stored but leaves the
// destination alone. Both changes sit in one compound, so a single undo brings back the old action
// and the destination together.
void BookmarkController::SetItemAction(Node* node,
                                       const std::shared_ptr<Core::PDFActionTree>& action) {
    Core::PDFOutlineHierarchy* outline = GetOutline();
    if (outline == nullptr || node == nullptr || action == nullptr || !MayModify()) {
        return;
    }
    auto edit = std::make_unique<Core::MultipleAction>();
    edit->Add(outline->SetAction(node, *action));
    // An item goes to its /Dest before its /A: a new action replaces the destination, or it
    // would never run.
    Core::PDFObjectDictionary* item = outline->GetDictionary(node);
    if (action->GetRootAction() && item != nullptr && item->GetObject("Dest") != nullptr) {
        edit->Add(std::make_unique<Core::ChangeDictionaryEntryAction>(*item, "Dest", nullptr));
    }
    Commit(std::move(edit));
}

// Puts the source under the new parent, directly after the anchor, or first when the anchor is
// null. The three move methods below differ only in how they derive these two.
void BookmarkController::Move(Node* source, Node* newParent, Node* anchor) {
    Core::PDFOutlineHierarchy* outline = GetOutline();
    if (outline == nullptr || source == nullptr || !MayModify()) {
        return;
    }
    std::unique_ptr<Core::MultipleAction> move = outline->MoveItem(newParent, anchor, source);
    // No steps from the outline means no move, and leaving here keeps an empty entry out of the
    // undo history.
    if (move == nullptr) {
        return;
    }
    Node* oldSelection = GetSelectedNode();
    auto edit = std::make_unique<Core::MultipleAction>();
    AddRevertFrame(*edit, oldSelection, NodeOf(FirstVisible()));
    // The outline's own compound goes in as one step of the larger edit, so the move and the
    // selection are undone together.
    edit->Add(std::move(move));
    edit->Add(Selected(oldSelection, false));
    Commit(std::move(edit));
}

void BookmarkController::MoveBefore(Node* source, Node* target) {
    Core::PDFOutlineHierarchy* outline = GetOutline();
    if (outline != nullptr && target != nullptr) {
        // Before the target means after its previous sibling. In A, B, C, moving C before B uses A
        // as the anchor and gives A, C, B.
        Move(source, outline->GetParent(target), target->GetPrev());
    }
}

void BookmarkController::MoveAfter(Node* source, Node* target) {
    Core::PDFOutlineHierarchy* outline = GetOutline();
    if (outline != nullptr && target != nullptr) {
        // The target itself is the anchor, and its parent becomes the source's parent.
        Move(source, outline->GetParent(target), target);
    }
}

void BookmarkController::MoveInside(Node* source, Node* target) {
    Core::PDFOutlineHierarchy* outline = GetOutline();
    if (outline != nullptr && target != nullptr) {
        // The source becomes the last child; a target without children gives a null anchor, which
        // is the first place.
        Move(source, target, outline->GetLastChild(target));
    }
}

std::u16string BookmarkController::GetSelectedTitle() {
    Node* node = GetSelectedNode();
    return node != nullptr ? GetText(node) : std::u16string();
}

void BookmarkController::SetSelectedTitle(const std::u16string& text) {
    if (Node* node = GetSelectedNode()) {
        SetItemTitle(node, text);
    }
}

// With nothing selected the list stays without choices.
EnumList BookmarkController::GetSelectedStyle() {
    EnumList style;
    Node* node = GetSelectedNode();
    if (node == nullptr) {
        return style;
    }
    style.value = GetOutline()->GetFlags(node) & (kItalicFlag | kBoldFlag);
    // The values are the flag combinations themselves: 0 plain, 1 italic, 2 bold, 3 both.
    // SetSelectedStyle can therefore split a choice back into its bits without a table.
    for (const auto& [value, text] :
         {std::pair{0, 60422u}, {1, 60421u}, {2, 60420u}, {3, 60423u}}) {
        style.choices.emplace(value, Localization::LoadTextCaption(text));
    }
    return style;
}

void BookmarkController::SetSelectedStyle(const EnumList& style) {
    Node* node = GetSelectedNode();
    // Values outside 0 to 3 match no choice and are ignored. A value of 2, for example, sets bold
    // and clears italic.
    if (node != nullptr && style.value >= 0 && style.value <= 3) {
        SetItemStyle(node, (style.value & kBoldFlag) != 0, (style.value & kItalicFlag) != 0);
    }
}

// Without a selection this gives 0, which is black as a COLORREF.
uint32_t BookmarkController::GetSelectedColor() {
    Node* node = GetSelectedNode();
    return node != nullptr ? ColorrefOf(GetOutline()->GetColor(node)) : 0;
}

void BookmarkController::SetSelectedColor(uint32_t colorref) {
    if (Node* node = GetSelectedNode()) {
        SetItemColor(node, ArgbOf(colorref));
    }
}

// The caption is filled in before the action is read, so a bookmark with an unreadable action
// still gets its caption.
EventDialog BookmarkController::GetSelectedAction() {
    EventDialog value;
    Node* node = GetSelectedNode();
    if (node == nullptr) {
        return value;
    }
    value.caption = Localization::LoadText(kActionCaption);
    try {
        value.action = GetOutline()->GetAction(node);
    } catch (const Core::CCore_Exception&) {
        // A broken /A reads as no action.
    }
    return value;
}

void BookmarkController::SetSelectedAction(const EventDialog& value) {
    if (Node* node = GetSelectedNode()) {
        SetItemAction(node, value.action);
    }
}

namespace {

// The property functions keep the controller weakly: a set the pane still holds after the
// document dropped this controller reads empty values and writes nothing.
template <class T>
typename Property<T>::Getter BookmarkGetter(std::weak_ptr<BookmarkController> owner,
                                            T (BookmarkController::*get)()) {
    // The owner is locked for each call and stays alive until the getter returns.
    return [owner = std::move(owner), get]() -> T {
        const std::shared_ptr<BookmarkController> alive = owner.lock();
        return alive ? ((*alive).*get)() : T{};
    };
}

// Arg is kept apart from T because some setters take their value by const reference and others by
// value. Callers name T, and Arg is deduced from the method.
template <class T, class Arg>
typename Property<T>::Setter BookmarkSetter(std::weak_ptr<BookmarkController> owner,
                                            void (BookmarkController::*set)(Arg)) {
    return [owner = std::move(owner), set](T value) {
        if (const std::shared_ptr<BookmarkController> alive = owner.lock())
            ((*alive).*set)(value);
    };
}

}  // namespace

// Builds the property set for whichever bookmark is selected when a value is read, so one set
// serves all selections. The controller must be owned by a shared_ptr, since shared_from_this
// throws otherwise.
std::shared_ptr<Properties> BookmarkController::GetProperties() {
    const std::weak_ptr<BookmarkController> owner =
        std::static_pointer_cast<BookmarkController>(shared_from_this());
    // Lets each property listen to changed_, which RefreshProperties fires. When the controller is
    // gone, an empty connection is returned.
    const BaseProperty::Connector changed = [owner](const BaseProperty::Slot& slot) {
        const std::shared_ptr<BookmarkController> alive = owner.lock();
        return alive ? alive->changed_.connect(slot) : boost::signals2::connection();
    };
    auto properties = std::make_shared<Properties>();
    auto list = std::make_shared<PropertyList>(0);
    properties->AddList(list);

    auto appearance = std::make_shared<PropertyGroup>(u"Appearance");
    appearance->AddProperty(CreateProperty<std::u16string>(
        u"Title", changed, BookmarkGetter(owner, &BookmarkController::GetSelectedTitle),
        BookmarkSetter<std::u16string>(owner, &BookmarkController::SetSelectedTitle)));
    appearance->AddProperty(CreateProperty<EnumList>(
        Localization::LoadText(kStyleText), changed,
        BookmarkGetter(owner, &BookmarkController::GetSelectedStyle),
        BookmarkSetter<EnumList>(owner, &BookmarkController::SetSelectedStyle)));
    appearance->AddProperty(CreateProperty<uint32_t>(
        Localization::LoadText(kColorText), changed,
        BookmarkGetter(owner, &BookmarkController::GetSelectedColor),
        BookmarkSetter<uint32_t>(owner, &BookmarkController::SetSelectedColor)));
    list->AddGroup(appearance);

    auto events = std::make_shared<PropertyGroup>(Localization::LoadText(kEventsText));
    events->AddProperty(CreateProperty<EventDialog>(
        Localization::LoadText(kActionCaption), changed,
        BookmarkGetter(owner, &BookmarkController::GetSelectedAction),
        BookmarkSetter<EventDialog>(owner, &BookmarkController::SetSelectedAction)));
    list->AddGroup(events);
    return properties;
}

// Brings the properties pane in line with the selection; without a selected bookmark the pane is
// given a null object.
void BookmarkController::RefreshProperties() {
    const std::shared_ptr<DocumentController> controller = controller_.lock();
    if (!controller) {
        return;
    }
    const std::shared_ptr<PropertiesView> properties = controller->GetPropertiesView();
    if (GetSelectedNode() != nullptr) {
        // Built once per controller; the items read the new selection through the signal.
        if (properties->GetShownObject() != this) {
            properties->ShowAnnotation(this, false);
        }
        // Fired after the set is shown, so that a set shown just now is covered by the signal too.
        changed_();
    } else {
        properties->ShowAnnotation(nullptr);
    }
}

// ARGB keeps red in the high color byte and COLORREF keeps it in the lowest, so red and blue
// change places and alpha is dropped: 0xFF112233 becomes 0x332211.
uint32_t BookmarkController::ColorrefOf(uint32_t argb) noexcept {
    return (argb & 0xFFu) << 16 | (argb & 0xFF00u) | (argb >> 16 & 0xFFu);
}

// The reverse, with alpha set to opaque because COLORREF carries none: 0x332211 becomes
// 0xFF112233.
uint32_t BookmarkController::ArgbOf(uint32_t colorref) noexcept {
    return 0xFF000000u | (colorref & 0xFFu) << 16 | (colorref & 0xFF00u) | (colorref >> 16 & 0xFFu);
}

namespace {

// The bookmark whose destination the next click in a document view sets.
Node*& PickedBookmark() {
    // One slot for the whole process, shared by the controllers of all documents, so a later pick
    // replaces an earlier one. The node is only pointed to, not owned.
    static Node* node = nullptr;
    return node;
}

}  // namespace

BookmarkController::Node* BookmarkController::GetPickedBookmark() noexcept {
    return PickedBookmark();
}

// Clears the shared slot whichever controller set it.
void BookmarkController::ForgetPickedBookmark() noexcept {
    PickedBookmark() = nullptr;
}

// Starts picking a destination for the selected bookmark and returns at once; the bookmark itself
// is not changed here. It needs a DocumentView, since the picking is done in one, and the modify
// permission before the mode begins.
void BookmarkController::SetDestination() {
    Core::PDFOutlineHierarchy* outline = GetOutline();
    Node* node = GetSelectedNode();
    const std::shared_ptr<DocumentController> controller = controller_.lock();
    auto* view = controller ? dynamic_cast<DocumentView*>(controller->GetView()) : nullptr;
    if (outline == nullptr || node == nullptr || view == nullptr || !MayModify()) {
        return;
    }
    std::shared_ptr<Core::PDFActionTree> action;
    try {
        action = outline->GetAction(node);
    } catch (const Core::CCore_Exception&) {
        // A broken /A is replaced by the picked one.
    }
    // Reached with null both when the bookmark has no action and when its action could not be
    // read. A fresh tree on the document's root then gives the dialog something to fill.
    if (action == nullptr) {
        action = std::make_shared<Core::PDFActionTree>(controller->GetDocument()->GetRoot());
    }
    SelectDestinationDialog::Instance().Start(std::move(action), view, nullptr);
    view->SetEditMode(DocumentView::kPickDestination);
    DestinationPickMode::Set(true);
    // Kept outside this method because the pick is made after it has returned; GetPickedBookmark
    // hands the node out then.
    PickedBookmark() = node;
    // The view takes the focus from the tree, as the user's next input belongs there.
    view->SetFocus();
}
