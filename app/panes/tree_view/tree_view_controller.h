#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <wx/gdicmn.h>

class SmartBitmap;
class TreeFont;

// A row of a tree view: an opaque identity handed out by the controller, which maps it back to
// its node. Null is no node.
using TreeNode = void*;

// Where a dragged node goes relative to the node under the cursor.
enum class DropPosition : int32_t { Before = 0, After = 1, Inside = 2 };

// What lies under a point of the view: the node of its row, the flags below and the row's label
// area in client coordinates.
struct TreeHitInfo {
    static constexpr uint32_t kAbove = 0x1;
    static constexpr uint32_t kBelow = 0x2;
    static constexpr uint32_t kRight = 0x4;
    static constexpr uint32_t kLeft = 0x8;
    static constexpr uint32_t kNoRow = 0x10;
    static constexpr uint32_t kIndent = 0x20;
    static constexpr uint32_t kButton = 0x40;
    static constexpr uint32_t kImage = 0x80;
    static constexpr uint32_t kLabel = 0x100;
    static constexpr uint32_t kRightOfLabel = 0x200;

    TreeNode node = nullptr;
    uint32_t flags = 0;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Everything a tree view shows and every reaction to the user: the view holds no data. It is
// always owned by a shared pointer, which the view reaches only by weak reference. Texts are
// UTF-16, colours ARGB.
class TreeViewController : public std::enable_shared_from_this<TreeViewController> {
public:
    TreeViewController() = default;
    TreeViewController(const TreeViewController&) = delete;
    TreeViewController& operator=(const TreeViewController&) = delete;
    virtual ~TreeViewController() = default;

    virtual void ReloadImages() = 0;
    virtual bool IsEmpty() = 0;
    virtual void ActivateSelection() = 0;
    virtual TreeNode GetParent(TreeNode node) = 0;
    virtual TreeNode GetFirstItem() = 0;
    virtual TreeNode GetPrevVisible(TreeNode node) = 0;
    virtual TreeNode GetNextVisible(TreeNode node) = 0;
    virtual int GetVisibleCount() = 0;
    virtual TreeNode GetPrevSibling(TreeNode node) = 0;
    virtual TreeNode GetNextSibling(TreeNode node) = 0;
    virtual bool HasChildren(TreeNode node) = 0;
    virtual int GetLevel(TreeNode node) = 0;
    // Borrowed; may hold no picture, or be null.
    virtual const SmartBitmap* GetImage(TreeNode node) = 0;
    virtual std::u16string GetText(TreeNode node) = 0;
    virtual std::shared_ptr<TreeFont> GetFont(TreeNode node) = 0;
    virtual uint32_t GetTextColor(TreeNode node) = 0;
    virtual bool IsSelected(TreeNode node) = 0;
    virtual bool IsExpanded(TreeNode node) = 0;
    virtual void Expand(TreeNode node) = 0;
    virtual void Collapse(TreeNode node) = 0;
    virtual void ToggleExpand(TreeNode node) = 0;
    // The argument may be a node of the controller the view showed before: never read it as
    // one of this controller's nodes without checking.
    virtual void OnSelectionChanged(TreeNode previous) = 0;
    virtual void OnItemClick(TreeNode node) = 0;
    // Toggles a node with children hit on its image or label.
    virtual void OnItemDoubleClick(const TreeHitInfo& hit);
    // The point is in the view's client coordinates.
    virtual void OnContextMenu(const wxPoint& point) = 0;
    virtual void RenameItem(TreeNode node, const std::u16string& text) = 0;
    virtual bool CanDropOn(TreeNode target, TreeNode source) = 0;
    virtual bool CanDropAt(TreeNode target, TreeNode source, DropPosition position) = 0;
    virtual void DropOn(TreeNode target, TreeNode source) = 0;
    virtual void DropAt(TreeNode target, TreeNode source, DropPosition position) = 0;
};
