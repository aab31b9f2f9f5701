#pragma once

#include <memory>

#include "app/panes/tree_view/tree_node_data.h"
#include "app/panes/tree_view/tree_view_controller.h"
#include "engine/document/structure/tree.h"

class TreeView;

// The controller over a tree whose node values carry their own text, picture and open state.
// The handles it gives the view are the tree's nodes; the root is never one of them. Every node
// must carry a value.
class DefaultTreeController : public TreeViewController {
public:
    using Tree = Core::Tree<std::shared_ptr<TreeNodeData>>;
    using Node = Tree::Node;

    DefaultTreeController() = default;

    // Shows the tree in the view (either may be null, for a controller without a window). The
    // controller must already be owned by a shared pointer: std::bad_weak_ptr otherwise.
    void Attach(Tree* tree, TreeView* view);
    Tree* GetTree() const noexcept { return tree_; }
    TreeView* GetView() const noexcept { return view_; }

    static Node* NodeOf(TreeNode node) noexcept { return static_cast<Node*>(node); }
    static TreeNode HandleOf(Node* node) noexcept { return node; }

    bool IsEmpty() override;
    TreeNode GetParent(TreeNode node) override;
    TreeNode GetFirstItem() override;
    TreeNode GetPrevVisible(TreeNode node) override;
    TreeNode GetNextVisible(TreeNode node) override;
    int GetVisibleCount() override;
    TreeNode GetPrevSibling(TreeNode node) override;
    TreeNode GetNextSibling(TreeNode node) override;
    bool HasChildren(TreeNode node) override;
    int GetLevel(TreeNode node) override;
    const SmartBitmap* GetImage(TreeNode node) override;
    std::u16string GetText(TreeNode node) override;
    std::shared_ptr<TreeFont> GetFont(TreeNode node) override;
    uint32_t GetTextColor(TreeNode node) override;
    bool IsSelected(TreeNode node) override;
    bool IsExpanded(TreeNode node) override;
    void Expand(TreeNode node) override;
    void Collapse(TreeNode node) override;
    void ToggleExpand(TreeNode node) override;
    void OnSelectionChanged(TreeNode previous) override;
    void OnItemClick(TreeNode node) override;
    void OnContextMenu(const wxPoint& point) override;
    void RenameItem(TreeNode node, const std::u16string& text) override;
    bool CanDropOn(TreeNode target, TreeNode source) override;
    bool CanDropAt(TreeNode target, TreeNode source, DropPosition position) override;
    void DropOn(TreeNode target, TreeNode source) override;
    void DropAt(TreeNode target, TreeNode source, DropPosition position) override;

private:
    void RefreshView();

    Tree* tree_ = nullptr;
    TreeView* view_ = nullptr;
};
