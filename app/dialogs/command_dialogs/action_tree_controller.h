#pragma once

#include <memory>
#include <string>

#include "app/panes/tree_view/tree_view_controller.h"
#include "app/shell/ui_images/smart_bitmap.h"
#include "engine/document/structure/pdf_action_tree.h"

class TreeView;

// Shows the actions of a link, form field or bookmark as a flat list in the order they run:
// reordered by dragging, a web link or script edited by a double-click. Changes go into the
// action objects in place; their owner writes them back.
class ActionTreeController : public TreeViewController {
public:
    static constexpr uint32_t kItemImage = 7261;
    using Node = Core::PDFActionTree::Node;

    ActionTreeController(std::shared_ptr<Core::PDFActionTree> actions, TreeView* view);

    // The list's text of an action kind; empty for the kinds without one.
    static std::u16string GetTextOfKind(int32_t kind);
    static Node* NodeOf(TreeNode node) noexcept { return static_cast<Node*>(node); }

    void ReloadImages() override;
    bool IsEmpty() override;
    void ActivateSelection() override;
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
    // Asks for a web link's URL or a script's text again; other kinds are not edited.
    void OnItemDoubleClick(const TreeHitInfo& hit) override;
    void OnContextMenu(const wxPoint& point) override;
    void RenameItem(TreeNode node, const std::u16string& text) override;
    bool CanDropOn(TreeNode target, TreeNode source) override;
    bool CanDropAt(TreeNode target, TreeNode source, DropPosition position) override;
    void DropOn(TreeNode target, TreeNode source) override;
    // Before puts the dragged action directly before the target, After and Inside after it.
    void DropAt(TreeNode target, TreeNode source, DropPosition position) override;

private:
    void Repaint();

    std::shared_ptr<Core::PDFActionTree> actions_;
    TreeView* view_;
    // Every action shows the one item image.
    SmartBitmap image_;
};
