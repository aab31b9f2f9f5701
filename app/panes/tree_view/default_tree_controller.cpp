/*
 * Presents a linked tree as the rows a view shows, keeping no list of them: each step is worked
 * out from the node links and the open state held in the payloads. The root is hidden, so the
 * walks start at its first child and stop on reaching it again. Expand and Collapse change the
 * payload first and then refresh the view, which may be absent. Selection, font and text colour
 * come from the view.
 */
#include "app/panes/tree_view/default_tree_controller.h"

#include "app/panes/tree_view/tree_view.h"

void DefaultTreeController::Attach(Tree* tree, TreeView* view) {
    tree_ = tree;
    view_ = view;
    // Taken outside the null check, so a controller without a shared owner throws even when there
    // is no view. Both pointers have been set by then.
    std::shared_ptr<TreeViewController> self = shared_from_this();
    if (view_ != nullptr) {
        view_->SetController(self);
    }
}

void DefaultTreeController::RefreshView() {
    if (view_ != nullptr) {
        view_->Refresh();
    }
}

bool DefaultTreeController::IsEmpty() {
    return tree_ == nullptr || tree_->GetRoot()->GetFirstChild() == nullptr;
}

TreeNode DefaultTreeController::GetParent(TreeNode node) {
    if (node == nullptr || tree_ == nullptr) {
        return nullptr;
    }
    Node* parent = NodeOf(node)->GetParent();
    // A top-level item hangs from the hidden root, so it reports no parent.
    return parent == tree_->GetRoot() ? nullptr : parent;
}

TreeNode DefaultTreeController::GetFirstItem() {
    return tree_ == nullptr ? nullptr : tree_->GetRoot()->GetFirstChild();
}

TreeNode DefaultTreeController::GetNextVisible(TreeNode handle) {
    if (handle == nullptr || tree_ == nullptr) {
        return nullptr;
    }
    Node* node = NodeOf(handle);
    // An open node without children falls through to the climb below, as a closed one does.
    if (IsExpanded(node) && node->GetFirstChild() != nullptr) {
        return node->GetFirstChild();
    }
    // Climbs from the node itself to the nearest ancestor that has a next sibling. Reaching the
    // root means that the node was on the last row.
    for (; node != nullptr && node != tree_->GetRoot(); node = node->GetParent()) {
        if (node->GetNext() != nullptr) {
            return node->GetNext();
        }
    }
    return nullptr;
}

TreeNode DefaultTreeController::GetPrevVisible(TreeNode handle) {
    if (handle == nullptr || tree_ == nullptr) {
        return nullptr;
    }
    Node* node = NodeOf(handle);
    Node* previous = node->GetPrev();
    if (previous == nullptr) {
        return GetParent(node);
    }
    // The row above is the last one shown in the previous sibling's branch, so this follows last
    // children down while they are open. A closed or childless node ends the descent.
    while (IsExpanded(previous)) {
        Node* last = previous->GetLastChild();
        if (last == nullptr) {
            return previous;
        }
        previous = last;
    }
    return previous;
}

int DefaultTreeController::GetVisibleCount() {
    int count = 0;
    // Walks the rows afresh on each call, so the cost grows with the number of rows shown.
    for (TreeNode node = GetFirstItem(); node != nullptr; node = GetNextVisible(node)) {
        ++count;
    }
    return count;
}

TreeNode DefaultTreeController::GetPrevSibling(TreeNode node) {
    return node == nullptr ? nullptr : NodeOf(node)->GetPrev();
}

TreeNode DefaultTreeController::GetNextSibling(TreeNode node) {
    return node == nullptr ? nullptr : NodeOf(node)->GetNext();
}

bool DefaultTreeController::HasChildren(TreeNode node) {
    return node != nullptr && NodeOf(node)->GetFirstChild() != nullptr;
}

int DefaultTreeController::GetLevel(TreeNode node) {
    // Steps up to the root, less one: a top-level item is at level 0.
    int steps = 0;
    // For a child of a top-level item the steps are child to item and item to root: 2, so level 1.
    // Null and the root itself give 0.
    for (Node* n = NodeOf(node); n != nullptr && n->GetParent() != nullptr; n = n->GetParent()) {
        ++steps;
    }
    return steps > 0 ? steps - 1 : 0;
}

// Unlike the walking methods, this has no null check: the node must exist and carry a payload.
const SmartBitmap* DefaultTreeController::GetImage(TreeNode node) {
    return NodeOf(node)->GetPayload()->GetImage();
}

std::u16string DefaultTreeController::GetText(TreeNode node) {
    return NodeOf(node)->GetPayload()->GetText();
}

std::shared_ptr<TreeFont> DefaultTreeController::GetFont(TreeNode) {
    return view_ != nullptr ? view_->GetFont() : nullptr;
}

uint32_t DefaultTreeController::GetTextColor(TreeNode) {
    return view_ != nullptr ? view_->GetTextColor() : 0xFF000000u;
}

bool DefaultTreeController::IsSelected(TreeNode node) {
    return view_ != nullptr && node == view_->GetSelectedItem();
}

bool DefaultTreeController::IsExpanded(TreeNode node) {
    if (node == nullptr || tree_ == nullptr) {
        return false;
    }
    return NodeOf(node)->GetPayload()->IsExpanded();
}

void DefaultTreeController::Expand(TreeNode node) {
    NodeOf(node)->GetPayload()->Expand();
    RefreshView();
}

// Only this node's state is changed. Open nodes below it stay open and show again when it is
// expanded.
void DefaultTreeController::Collapse(TreeNode node) {
    NodeOf(node)->GetPayload()->Collapse();
    RefreshView();
}

void DefaultTreeController::ToggleExpand(TreeNode node) {
    if (IsExpanded(node)) {
        Collapse(node);
    } else {
        Expand(node);
    }
}

// From here on the handlers do nothing and both drop checks refuse; a derived controller overrides
// those it needs.
void DefaultTreeController::OnSelectionChanged(TreeNode) {}
void DefaultTreeController::OnItemClick(TreeNode) {}
void DefaultTreeController::OnContextMenu(const wxPoint&) {}
void DefaultTreeController::RenameItem(TreeNode, const std::u16string&) {}
bool DefaultTreeController::CanDropOn(TreeNode, TreeNode) {
    return false;
}
bool DefaultTreeController::CanDropAt(TreeNode, TreeNode, DropPosition) {
    return false;
}
void DefaultTreeController::DropOn(TreeNode, TreeNode) {}
void DefaultTreeController::DropAt(TreeNode, TreeNode, DropPosition) {}
