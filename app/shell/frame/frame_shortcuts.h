#pragma once

#include <cstdint>
#include <vector>

#include <wx/accel.h>

// The main frame's keyboard shortcuts: each key runs the action of its command.
struct FrameShortcut {
    int flags;  // wxACCEL_CTRL, wxACCEL_SHIFT, wxACCEL_ALT or wxACCEL_NORMAL.
    int key;    // A capital letter or a WXK_ code.
    uint32_t command;
};

const std::vector<FrameShortcut>& FrameShortcuts();

// The table for the frame.
wxAcceleratorTable MakeFrameAccelerators();
