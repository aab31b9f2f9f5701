#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <boost/signals2/signal.hpp>

#include "app/panes/properties/properties.h"
#include "app/panes/tree_view/tree_view_controller.h"
#include "app/shell/ui_images/smart_bitmap.h"
#include "engine/document/structure/pdf_outline_hierarchy.h"

class BookmarksPaneView;
class DocumentController;
class TreeView;
class wxWindow;

namespace Core {
class Document;
class MultipleAction;
class PDFActionTree;
class RollableAction;
}  // namespace Core

// The outline of one document as the bookmarks pane shows it: the tree view's controller over
// the document's outline items, and the owner of every edit of the outline the pane makes. Each
// edit is one undo step framed by steps that put the pane's selection and first row back. The
// tree's nodes are the outline's nodes. It also publishes the selected bookmark's attributes to
// the properties pane; every edit there is one of these undo steps. GUI thread only.
class BookmarkController : public TreeViewController, public Propertiable {
public:
    using Node = Core::PDFOutlineHierarchy::Node;

    // The picture every bookmark shows.
    static constexpr uint32_t kPicture = 4605;
    // The context menu's commands.
    static constexpr uint32_t kAddChild = 4611;
    static constexpr uint32_t kAddBefore = 4612;
    static constexpr uint32_t kAddAfter = 4613;
    static constexpr uint32_t kRename = 4614;
    static constexpr uint32_t kRemove = 4615;
    static constexpr uint32_t kSetDestination = 4616;
    static constexpr uint32_t kProperties = 4617;
    static constexpr uint32_t kAddBookmark = 4618;
    static constexpr uint32_t kUntitled = 4619;
    static constexpr uint32_t kRemoveAll = 4620;
    // The permission an outline edit needs.
    static constexpr uint32_t kModifyKind = 8;

    // Shows the menu of the commands (0: a separator) at the point of the window's client and
    // answers the command chosen, or 0 when the menu was dismissed. The program's shows a popup
    // menu; tests choose.
    using MenuChooser =
        std::function<uint32_t(wxWindow& window, const std::vector<uint32_t>&, const wxPoint&)>;

    explicit BookmarkController(std::weak_ptr<DocumentController> controller);
    ~BookmarkController() override;

    std::shared_ptr<DocumentController> GetController() const { return controller_.lock(); }
    // The document's outline; null without a loaded document.
    Core::PDFOutlineHierarchy* GetOutline() const;
    // The tree of the document's pane view; null while the pane has no window.
    TreeView* GetTreeView() const;
    Node* GetSelectedNode() const;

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
    void OnContextMenu(const wxPoint& point) override;
    void RenameItem(TreeNode node, const std::u16string& text) override;
    bool CanDropOn(TreeNode target, TreeNode source) override;
    bool CanDropAt(TreeNode target, TreeNode source, DropPosition position) override;
    void DropOn(TreeNode target, TreeNode source) override;
    void DropAt(TreeNode target, TreeNode source, DropPosition position) override;

    // The commands of the context menu for what lies under a point (0: a separator before the
    // next); the node hit, when the menu is about it, becomes the selection.
    std::vector<uint32_t> ContextMenuCommands(const TreeHitInfo& hit);
    // Runs a command of the context menu on the node hit.
    void RunCommand(uint32_t command, Node* node);
    void SetMenuChooser(MenuChooser chooser) { menuChooser_ = std::move(chooser); }

    // The edits; each one undo step, refused (with the report) without the modify permission.
    void AddChild(Node* parent);
    void AddBefore(Node* node);
    void AddAfter(Node* node);
    void SetItemTitle(Node* node, const std::u16string& text);
    void RemoveItem(Node* node);
    void RemoveAll();
    void SetItemStyle(Node* node, bool bold, bool italic);
    void SetItemColor(Node* node, uint32_t argb);
    void SetItemAction(Node* node, const std::shared_ptr<Core::PDFActionTree>& action);
    void MoveBefore(Node* source, Node* target);
    void MoveAfter(Node* source, Node* target);
    void MoveInside(Node* source, Node* target);
    // The next place clicked in the document view becomes the selected bookmark's go-to
    // action: the view switches to picking a destination and a small window says so.
    void SetDestination();
    // The bookmark whose destination is being picked, program-wide; null when none is.
    static Node* GetPickedBookmark() noexcept;
    static void ForgetPickedBookmark() noexcept;

    // The selected bookmark's attributes as the properties pane shows and edits them.
    std::u16string GetSelectedTitle();
    void SetSelectedTitle(const std::u16string& text);
    // The style flags (1 italic, 2 bold) with the four choices; -1 and none without a
    // selection.
    EnumList GetSelectedStyle();
    void SetSelectedStyle(const EnumList& style);
    // A COLORREF (0x00BBGGRR); 0 without a selection.
    uint32_t GetSelectedColor();
    void SetSelectedColor(uint32_t colorref);
    EventDialog GetSelectedAction();
    void SetSelectedAction(const EventDialog& value);

    // "Appearance" (title, style, colour) and "Events" (action) of the selected bookmark, each
    // read and written through the accessors above and refreshed by Changed.
    std::shared_ptr<Properties> GetProperties() override;

    // Shows the selected bookmark in the properties pane, or empties it.
    void RefreshProperties();
    // Raised when the published attributes may have changed.
    boost::signals2::signal<void()>& Changed() noexcept { return changed_; }

    // 0xAARRGGBB and COLORREF one into the other.
    static uint32_t ColorrefOf(uint32_t argb) noexcept;
    static uint32_t ArgbOf(uint32_t colorref) noexcept;

private:
    // Whether an edit may go ahead: a loaded document whose permissions allow modifying.
    bool MayModify();
    Core::Document* EngineDocument() const;
    TreeNode FirstVisible() const;
    // The frame of the recipes: the selection and first row as they are now, restored on undo.
    void AddRevertFrame(Core::MultipleAction& edit, Node* selection, Node* first);
    std::unique_ptr<Core::RollableAction> Selected(Node* node, bool onRevert);
    std::unique_ptr<Core::RollableAction> FirstRow(Node* node, bool onRevert);
    // Applies the compound (unless it already is), marks the document modified, puts it on the
    // undo history and refreshes save, undo and redo.
    void Commit(std::unique_ptr<Core::MultipleAction> edit, bool applied = false);
    void Move(Node* source, Node* newParent, Node* anchor);
    void Insert(Node* parent, Node* anchor, const std::function<Node*()>& find);

    std::weak_ptr<DocumentController> controller_;
    SmartBitmap images_;
    boost::signals2::signal<void()> changed_;
    MenuChooser menuChooser_;
    std::shared_ptr<TreeFont> baseFont_;
    std::shared_ptr<TreeFont> styledFonts_[4];
};
