/*
 * Serves the rows of a tree view from a shared action tree, treating the children of the root as
 * one flat list, and carries edits and drags back into that tree. A row handle is the tree's own
 * node pointer, so walking, text lookup and moves work on the live nodes and no second row list
 * has to be kept in step. The view may be null: the data methods still answer, while focus, font,
 * selection and repainting fall away. A row's text depends on the action's kind alone, so editing
 * a URL or script does not change what the list shows.
 */
#include "app/dialogs/command_dialogs/action_tree_controller.h"

#include <array>

#include "app/dialogs/command_dialogs/edit_uri_dialog.h"
#include "app/dialogs/command_dialogs/javascript_action_dialog.h"
#include "app/panes/tree_view/tree_view.h"
#include "common/localization/localization.h"
#include "common/strings/windows_1252.h"
#include "engine/document/structure/pdf_action.h"
#include "engine/document/structure/pdf_action_kinds.h"

namespace {

constexpr uint32_t kBlack = 0xFF000000u;
// Actions keep their strings in the narrow code page; what it cannot hold is lost.
constexpr char kLostCharacter = '?';

// The text ids by action kind; 0 gives no text.
constexpr std::array<uint32_t, 20> kKindTexts = {0, 5576, 5577, 0, 5574, 0, 5555, 0, 0, 0,
                                                 0, 0,    0,    0, 7300, 0, 0,    0, 0, 0};

}  // namespace

ActionTreeController::ActionTreeController(std::shared_ptr<Core::PDFActionTree> actions,
                                           TreeView* view)
    : actions_(std::move(actions)), view_(view) {
    image_.LoadResource(kItemImage, u"PNG");
}

std::u16string ActionTreeController::GetTextOfKind(int32_t kind) {
    // The kind is used directly as the table index, so the range test has to come before the
    // lookup. With twenty entries, -1 and 20 both stop here, while kind 6 reaches the entry 5555
    // and loads that text.
    if (kind < 0 || kind >= static_cast<int32_t>(kKindTexts.size()) || kKindTexts[kind] == 0)
        return {};
    return Localization::LoadText(kKindTexts[kind]);
}

void ActionTreeController::ReloadImages() {
    image_.LoadResource(kItemImage, u"PNG");
}

bool ActionTreeController::IsEmpty() {
    // The root is a container and not a row, so a tree that holds nothing but its root counts as
    // empty, just like a missing tree.
    return actions_ == nullptr || actions_->GetTree().GetRoot()->GetFirstChild() == nullptr;
}

void ActionTreeController::ActivateSelection() {}

TreeNode ActionTreeController::GetParent(TreeNode) {
    return nullptr;
}

TreeNode ActionTreeController::GetFirstItem() {
    return actions_ != nullptr ? actions_->GetTree().GetRoot()->GetFirstChild() : nullptr;
}

TreeNode ActionTreeController::GetPrevVisible(TreeNode node) {
    return GetPrevSibling(node);
}

TreeNode ActionTreeController::GetNextVisible(TreeNode node) {
    return GetNextSibling(node);
}

int ActionTreeController::GetVisibleCount() {
    int count = 0;
    // The count is taken afresh by walking the list on each call. Nothing is cached, so it needs
    // no update after a move, but its cost grows with the number of rows.
    for (TreeNode node = GetFirstItem(); node != nullptr; node = GetNextVisible(node))
        ++count;
    return count;
}

TreeNode ActionTreeController::GetPrevSibling(TreeNode node) {
    return node != nullptr ? NodeOf(node)->GetPrev() : nullptr;
}

TreeNode ActionTreeController::GetNextSibling(TreeNode node) {
    return node != nullptr ? NodeOf(node)->GetNext() : nullptr;
}

bool ActionTreeController::HasChildren(TreeNode node) {
    return node != nullptr && NodeOf(node)->GetFirstChild() != nullptr;
}

int ActionTreeController::GetLevel(TreeNode node) {
    return node != nullptr ? 0 : -1;
}

const SmartBitmap* ActionTreeController::GetImage(TreeNode) {
    // An image that holds nothing becomes null here. Otherwise the pointer leads into this
    // controller, so it must not be used after the controller is gone.
    return image_.IsEmpty() ? nullptr : &image_;
}

std::u16string ActionTreeController::GetText(TreeNode node) {
    if (node == nullptr || NodeOf(node)->GetPayload() == nullptr)
        return {};
    return GetTextOfKind(NodeOf(node)->GetPayload()->GetKind());
}

std::shared_ptr<TreeFont> ActionTreeController::GetFont(TreeNode) {
    return view_ != nullptr ? view_->GetFont() : nullptr;
}

uint32_t ActionTreeController::GetTextColor(TreeNode) {
    return kBlack;
}

bool ActionTreeController::IsSelected(TreeNode node) {
    return view_ != nullptr && node == view_->GetSelectedItem();
}

bool ActionTreeController::IsExpanded(TreeNode) {
    return true;
}

void ActionTreeController::Expand(TreeNode node) {
    if (!IsExpanded(node))
        Repaint();
}

void ActionTreeController::Collapse(TreeNode node) {
    if (IsExpanded(node))
        Repaint();
}

void ActionTreeController::ToggleExpand(TreeNode node) {
    if (!HasChildren(node))
        return;
    if (IsExpanded(node))
        Collapse(node);
    else
        Expand(node);
}

void ActionTreeController::OnSelectionChanged(TreeNode) {}
void ActionTreeController::OnItemClick(TreeNode) {}
void ActionTreeController::OnContextMenu(const wxPoint&) {}
void ActionTreeController::RenameItem(TreeNode, const std::u16string&) {}

void ActionTreeController::OnItemDoubleClick(const TreeHitInfo& hit) {
    TreeViewController::OnItemDoubleClick(hit);
    if (hit.node == nullptr || NodeOf(hit.node)->GetPayload() == nullptr)
        return;
    Core::PDFAction& action = *NodeOf(hit.node)->GetPayload();
    wxWindow* parent = view_ != nullptr ? static_cast<wxWindow*>(view_) : nullptr;
    // The static_cast below checks nothing at run time, so the kind must be compared first and
    // must match the class it is cast to.
    if (action.GetKind() == Core::kActionURI) {
        auto& uri = static_cast<Core::PDFActionURI&>(action);
        // The same variable goes into the dialog and is encoded again after OK. On another result
        // the action keeps its old string untouched.
        std::u16string url = Common::Windows1252::Decode(uri.GetURI());
        EditURIDialog ask(url, parent);
        if (ask.ShowModal() == wxID_OK)
            uri.SetURI(Common::Windows1252::Encode(url, kLostCharacter));
    } else if (action.GetKind() == Core::kActionJavaScript) {
        auto& script = static_cast<Core::PDFActionJavaScript&>(action);
        JavaScriptActionDialog ask(Common::Windows1252::Decode(script.GetScript()), parent);
        if (ask.ShowModal() == wxID_OK)
            script.SetScript(Common::Windows1252::Encode(ask.GetScript(), kLostCharacter));
    }
}

bool ActionTreeController::CanDropOn(TreeNode target, TreeNode source) {
    return target != source;
}

bool ActionTreeController::CanDropAt(TreeNode, TreeNode, DropPosition) {
    return true;
}

void ActionTreeController::DropOn(TreeNode, TreeNode) {}

void ActionTreeController::DropAt(TreeNode target, TreeNode source, DropPosition position) {
    // Dropping a row on itself ends before the focus change and the repaint, so it has no effect
    // at all.
    if (target == source)
        return;
    if (view_ != nullptr)
        view_->SetFocus();
    if (target != nullptr && source != nullptr && actions_ != nullptr) {
        // The list has no nesting, so Inside cannot make a child and is handled like After.
        // Dragging the third of A, B, C onto A gives C, A, B for Before and A, C, B for After or
        // Inside.
        if (position == DropPosition::Before)
            actions_->MoveBefore(NodeOf(target), NodeOf(source));
        else if (position == DropPosition::After || position == DropPosition::Inside)
            actions_->MoveAfter(NodeOf(target), NodeOf(source));
    }
    Repaint();
}

void ActionTreeController::Repaint() {
    if (view_ != nullptr)
        view_->Refresh();
}
