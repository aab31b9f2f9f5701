#pragma once

#include <wx/event.h>

// What the edit fields read of a key typed into them.
namespace EditFields {

// The character the key stands for (backspace as WXK_BACK); WXK_NONE for a key without one.
wxChar TypedCharacter(const wxKeyEvent& event);

// Keys the fields leave to the toolkit whatever they filter: moving the caret, deleting
// forward, Tab, Enter and Escape for the dialog, and shortcuts with Ctrl or Alt (copy, paste,
// select all).
bool PassesThrough(const wxKeyEvent& event);

}  // namespace EditFields
