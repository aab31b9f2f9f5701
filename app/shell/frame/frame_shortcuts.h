#pragma once

#include <cstdint>
#include <vector>

#include <wx/accel.h>

// The main frame's keyboard shortcuts: each key runs the action of its command.
struct FrameShortcut {
    int flags;  // wxACCEL_CTRL, wxACCEL_SHIFT, wxACCEL_ALT or wxACCEL_NORMAL.
    int key;    // A capital letter or a WXK_ code.
    uint32_t command;
    // The key also runs its command from the program's text windows of their own (a note's
    // pop-up): the file and find keys, which a text box has no use for; the editing keys (copy,
    // paste, undo, page keys, bold ...) stay the text's.
    bool everywhere = false;
};

const std::vector<FrameShortcut>& FrameShortcuts();

// The command of a shortcut that runs everywhere, for a key (a WXK_ code or, with Ctrl or Alt, a
// capital letter) and its wxMOD_ modifiers; 0 for none.
uint32_t CommandOfShortcutEverywhere(int keyCode, int modifiers);

// The table for the frame.
wxAcceleratorTable MakeFrameAccelerators();
