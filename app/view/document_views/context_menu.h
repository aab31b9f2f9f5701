#pragma once

#include <cstdint>
#include <vector>

#include <wx/gdicmn.h>

class wxWindow;

// A pop-up menu of the document view, made of commands of the action registry: each item shows
// its command's caption and runs its command's action. The builders answer the items, which the
// view shows at the press; what a menu holds can be read without showing it.
class ContextMenu {
public:
    struct Item {
        // The command whose action the item runs.
        uint32_t command = 0;
        // The control's identifier, which also gives the caption (the paste item's differs).
        uint32_t id = 0;
        // The item starts a new group: a separator comes before it.
        bool beginGroup = false;
        bool operator==(const Item&) const = default;
    };

    // The identifier of the paste item: command 2450 pastes at the press, captioned and
    // identified as the Paste command.
    static constexpr uint32_t kPasteItem = 57637;

    void Add(uint32_t command, bool beginGroup = false);
    void AddPaste();
    const std::vector<Item>& Items() const noexcept { return items_; }
    bool Contains(uint32_t id) const;
    // Shows the menu at the screen point over the window; a menu none of whose items can show
    // (hidden commands) is not shown. Whether it was shown.
    bool Show(wxWindow* window, const wxPoint& screenPoint) const;

    // The menus of the view, by what lies under the pointer.
    static ContextMenu TextMenu(bool commentsHidden);
    static ContextMenu ImageMenu(bool commentsHidden);
    static ContextMenu MultiSelectionMenu(bool commentsHidden, bool headerFooterItem);
    // Show/Hide Popup and Delete Highlight appended, unless comments are hidden.
    static void MarkupMenu(ContextMenu& menu, bool commentsHidden);
    static ContextMenu LinkMenu();
    // Save Dynamic Stamp only for a dynamic stamp while the stamp gallery does not offer it.
    static ContextMenu StampMenu(bool offerSaveDynamic);
    static ContextMenu InkMenu();
    static ContextMenu NoteMenu();
    static ContextMenu SquareMenu();
    static ContextMenu CircleMenu();
    static ContextMenu SignatureMenu(bool isSigned);
    static ContextMenu FieldClipboardMenu();
    static ContextMenu PasteOnlyMenu();

private:
    std::vector<Item> items_;
};
