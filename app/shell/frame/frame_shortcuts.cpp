/*
 * Keeps the main frame's keys in one table and serves it in two ways: whole, as the accelerator
 * table of the frame, and as a lookup for windows outside it that honours just the rows marked
 * everywhere. A row added to the list therefore reaches the frame without further code, and the
 * other windows only with that mark.
 */
#include "app/shell/frame/frame_shortcuts.h"

#include <wx/defs.h>

// Built on the first call and shared afterwards. Several keys may lead to one command, but a key
// with its modifiers should stand here once, since the lookup takes the first match.
const std::vector<FrameShortcut>& FrameShortcuts() {
    static const std::vector<FrameShortcut> shortcuts = {
        {wxACCEL_CTRL, 'C', 57634},  // Copy
        {wxACCEL_CTRL, WXK_INSERT, 57634},
        {wxACCEL_SHIFT, WXK_DELETE, 57635},  // Cut
        {wxACCEL_CTRL, 'X', 57635},
        {wxACCEL_CTRL | wxACCEL_SHIFT, 'F', 57636, true},  // Find
        {wxACCEL_CTRL, 'V', 57637},                        // Paste
        {wxACCEL_SHIFT, WXK_INSERT, 57637},
        {wxACCEL_CTRL, 'Y', 57644},  // Redo
        {wxACCEL_CTRL | wxACCEL_SHIFT, 'Z', 57644},
        {wxACCEL_CTRL, 'H', 57641},      // Replace
        {wxACCEL_ALT, WXK_BACK, 57643},  // Undo
        {wxACCEL_CTRL, 'Z', 57643},
        {wxACCEL_CTRL, 'N', 57600, true},                  // New document from a blank page
        {wxACCEL_CTRL, 'O', 57601, true},                  // Open
        {wxACCEL_CTRL, 'P', 57607, true},                  // Print
        {wxACCEL_CTRL, 'S', 57603, true},                  // Save
        {wxACCEL_CTRL | wxACCEL_SHIFT, 'S', 57604, true},  // Save As
        {wxACCEL_NORMAL, WXK_F6, 57680},                   // Next pane
        {wxACCEL_SHIFT, WXK_F6, 57681},                    // Previous pane
        {wxACCEL_NORMAL, WXK_F3, 1931, true},              // The find box
        {wxACCEL_SHIFT, WXK_F3, 2677, true},               // The find box, backward
        {wxACCEL_CTRL, 'F', 1931, true},
        {wxACCEL_NORMAL, WXK_PAGEDOWN, 2312},  // Next page
        {wxACCEL_NORMAL, WXK_PAGEUP, 2313},    // Previous page
        {wxACCEL_CTRL, 'B', 2339},             // Bold
        {wxACCEL_CTRL, 'I', 2340},             // Italic
        {wxACCEL_CTRL, 'U', 2341},             // Underline
    };
    return shortcuts;
}

// With Ctrl, 'f' becomes 'F' and gives 1931; with Ctrl and Shift it gives 57636. Ctrl+C is in the
// table but not marked, so it gives 0.
uint32_t CommandOfShortcutEverywhere(int keyCode, int modifiers) {
    // The wxMOD_ bits are translated one by one into the wxACCEL_ flags that the table uses. Other
    // modifiers are dropped and do not prevent a match.
    int flags = wxACCEL_NORMAL;
    if ((modifiers & wxMOD_CONTROL) != 0)
        flags |= wxACCEL_CTRL;
    if ((modifiers & wxMOD_SHIFT) != 0)
        flags |= wxACCEL_SHIFT;
    if ((modifiers & wxMOD_ALT) != 0)
        flags |= wxACCEL_ALT;
    // Letters come as capitals with Ctrl; a lower-case one is the same key.
    if (keyCode >= 'a' && keyCode <= 'z')
        keyCode -= 'a' - 'A';
    for (const FrameShortcut& shortcut : FrameShortcuts()) {
        // The flags must be equal, not merely contained; otherwise Ctrl+Shift+S could stop at the
        // row of Ctrl+S.
        if (shortcut.everywhere && shortcut.flags == flags && shortcut.key == keyCode)
            return shortcut.command;
    }
    return 0;
}

// Takes each row, marked or not: the mark matters only outside the frame.
wxAcceleratorTable MakeFrameAccelerators() {
    std::vector<wxAcceleratorEntry> entries;
    for (const FrameShortcut& shortcut : FrameShortcuts())
        entries.emplace_back(shortcut.flags, shortcut.key, static_cast<int>(shortcut.command));
    return wxAcceleratorTable(static_cast<int>(entries.size()), entries.data());
}
