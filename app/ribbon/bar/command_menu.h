#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/gdicmn.h>

class RibbonControl;
class wxMenu;
class wxWindow;

// A popup menu of commands (the context menus of the document view and the bookmark pane): the
// caller adds entries by command id, shows the menu at a screen point and gets back the command
// chosen. Entries carry the short caption and the picture of their command.
class CommandMenu {
public:
    CommandMenu();
    virtual ~CommandMenu();
    CommandMenu(const CommandMenu&) = delete;
    CommandMenu& operator=(const CommandMenu&) = delete;

    // A plain entry of the command; false when none was added.
    virtual bool AddCommand(uint32_t id);
    // An entry that is a control bound to its action (the menu owns it), captioned with the
    // short caption of the text id; one that begins a group has a separator before it.
    void AddControl(std::unique_ptr<RibbonControl> control, uint32_t textId,
                    bool beginGroup = false);
    // Shows the menu over the window at the screen point and answers the command chosen, 0 when
    // it was cancelled; shows nothing and answers 0 when no entry is visible. A bound entry
    // chosen runs its action itself.
    int Show(wxWindow* window, const wxPoint& screenPoint);
    // How many entries there are (visible or not).
    size_t Count() const;

private:
    struct Entry {
        uint32_t id = 0;
        RibbonControl* control = nullptr;  // Null for a plain entry.
        bool beginGroup = false;
    };
    std::vector<Entry> entries_;
    std::vector<std::unique_ptr<RibbonControl>> controls_;
};

// A menu of bound entries only: AddCommand adds nothing.
class ActionMenu : public CommandMenu {
public:
    bool AddCommand(uint32_t) override { return false; }
};
