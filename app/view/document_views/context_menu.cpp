/*
 * Builds the document view's pop-up menus as plain lists of items and makes a real menu of a list
 * only when it is shown. The builders depend on nothing but their arguments, so the caller works
 * out what lies under the pointer and whether comments are hidden. Show then looks each command up
 * in the action registry, whose current state decides what can be seen. The order of the Add calls
 * is the order in the menu.
 */
#include "app/view/document_views/context_menu.h"

#include <algorithm>
#include <memory>

#include "app/commands/actions/action_registry.h"
#include "app/ribbon/bar/command_menu.h"
#include "app/ribbon/bar/ribbon_controls.h"

namespace {

constexpr uint32_t kCut = 57635;
constexpr uint32_t kCopy = 57634;
constexpr uint32_t kPopupPaste = 2450;
constexpr uint32_t kCopyAsTable = 2412;
constexpr uint32_t kCopyOriginalImage = 2402;
constexpr uint32_t kMerge = 2584;
constexpr uint32_t kSplit = 2585;
constexpr uint32_t kCreateLink = 2414;
constexpr uint32_t kRetainAsHeader = 2574;

}  // namespace

void ContextMenu::Add(uint32_t command, bool beginGroup) {
    items_.push_back(Item{command, command, beginGroup});
}

void ContextMenu::AddPaste() {
    // Command and identifier differ here, so a search for this item needs the identifier:
    // Contains(57637) finds it, Contains(2450) does not.
    items_.push_back(Item{kPopupPaste, kPasteItem, false});
}

bool ContextMenu::Contains(uint32_t id) const {
    return std::any_of(items_.begin(), items_.end(),
                       [id](const Item& item) { return item.id == id; });
}

bool ContextMenu::Show(wxWindow* window, const wxPoint& screenPoint) const {
    ActionMenu menu;
    size_t showable = 0;
    for (const Item& item : items_) {
        std::shared_ptr<Action> action = ActionRegistry::Instance().GetAction(item.command);
        // A command without an action gives no item, and a group start it carried goes with it.
        if (!action) {
            continue;
        }
        auto control = std::make_unique<ButtonBarControl>(RibbonLayout::Control{item.command},
                                                          std::move(action));
        // Bound: the command's enabled and visible state reaches the item.
        control->Create();
        // Asked before the control is moved into the menu, as the pointer is null afterwards.
        // Hidden controls are added too but not counted: five items that are all hidden leave the
        // count at 0.
        if (control->IsVisible()) {
            ++showable;
        }
        menu.AddControl(std::move(control), item.id, item.beginGroup);
    }
    if (showable == 0) {
        return false;
    }
    menu.Show(window, screenPoint);
    return true;
}

ContextMenu ContextMenu::TextMenu(bool commentsHidden) {
    ContextMenu menu;
    menu.Add(kCut);
    menu.Add(kCopy);
    menu.Add(kCopyAsTable);
    menu.AddPaste();
    menu.Add(kMerge, true);
    menu.Add(kSplit);
    if (!commentsHidden) {
        // Create Link is a group of its own, so leaving it out takes its separator along and the
        // groups around it stay as they are.
        menu.Add(kCreateLink, true);
    }
    menu.Add(kRetainAsHeader, true);
    return menu;
}

ContextMenu ContextMenu::ImageMenu(bool commentsHidden) {
    ContextMenu menu;
    menu.Add(kCut);
    menu.Add(kCopy);
    menu.Add(kCopyOriginalImage);
    menu.AddPaste();
    menu.Add(2570, true);  // Set Clip.
    menu.Add(2404, true);  // Extract Text from Image.
    menu.Add(2405, true);  // Move Front.
    menu.Add(2406);        // Move Back.
    if (!commentsHidden) {
        menu.Add(kCreateLink, true);
    }
    menu.Add(2548, true);  // Custom Resolution.
    menu.Add(kRetainAsHeader, true);
    return menu;
}

// The flags work independently: with both set, only cut, copy, copy as table and paste remain.
ContextMenu ContextMenu::MultiSelectionMenu(bool commentsHidden, bool headerFooterItem) {
    ContextMenu menu;
    menu.Add(kCut);
    menu.Add(kCopy);
    menu.Add(kCopyAsTable);
    menu.AddPaste();
    if (!commentsHidden) {
        menu.Add(kCreateLink, true);
    }
    if (!headerFooterItem) {
        menu.Add(kRetainAsHeader, true);
    }
    return menu;
}

// Appends to whatever the caller has built. The first item opens a group, so after PasteOnlyMenu
// the list reads paste, separator, 2424, 2425.
void ContextMenu::MarkupMenu(ContextMenu& menu, bool commentsHidden) {
    if (commentsHidden) {
        return;
    }
    menu.Add(2424, true);  // Show/Hide Popup.
    menu.Add(2425);        // Delete Highlight.
}

ContextMenu ContextMenu::LinkMenu() {
    ContextMenu menu;
    menu.Add(2379);
    menu.Add(2549);
    return menu;
}

ContextMenu ContextMenu::StampMenu(bool offerSaveDynamic) {
    ContextMenu menu;
    menu.Add(2550);
    menu.Add(2551);
    // Added last, so the two fixed items keep their places either way.
    if (offerSaveDynamic) {
        menu.Add(2636);
    }
    return menu;
}

ContextMenu ContextMenu::InkMenu() {
    ContextMenu menu;
    menu.Add(2580);
    menu.Add(2581);
    return menu;
}

ContextMenu ContextMenu::NoteMenu() {
    ContextMenu menu;
    menu.Add(2582);
    menu.Add(2583);
    return menu;
}

ContextMenu ContextMenu::SquareMenu() {
    ContextMenu menu;
    menu.Add(2632);
    menu.Add(2633);
    return menu;
}

ContextMenu ContextMenu::CircleMenu() {
    ContextMenu menu;
    menu.Add(2634);
    menu.Add(2635);
    return menu;
}

ContextMenu ContextMenu::SignatureMenu(bool isSigned) {
    ContextMenu menu;
    if (isSigned) {
        menu.Add(2552);  // Validate.
        menu.Add(2553);  // View Signed Version.
        menu.Add(2554);  // Compare Signed Version to Current.
    }
    // Delete opens no group: in a signed field's menu it follows the three signed-only items
    // directly, and in an unsigned one it comes first.
    menu.Add(2557);        // Delete.
    menu.Add(2555, true);  // Properties.
    return menu;
}

ContextMenu ContextMenu::FieldClipboardMenu() {
    ContextMenu menu;
    menu.Add(kCut);
    menu.Add(kCopy);
    menu.AddPaste();
    return menu;
}

ContextMenu ContextMenu::PasteOnlyMenu() {
    ContextMenu menu;
    menu.AddPaste();
    return menu;
}
