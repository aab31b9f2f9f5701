/*
 * Reads the modifiers from the state GTK recorded with the current event, and falls back to the
 * live keyboard.
 */
#include "platform/key_state/key_state.h"

#include <wx/utils.h>

#include <gtk/gtk.h>

namespace Platform {

bool IsKeyDownAtInput(int key) {
    GdkModifierType mask = GdkModifierType(0);
    switch (key) {
        case WXK_SHIFT:
            mask = GDK_SHIFT_MASK;
            break;
        case WXK_CONTROL:
            mask = GDK_CONTROL_MASK;
            break;
        case WXK_ALT:
            mask = GDK_MOD1_MASK;
            break;
        default:
            break;
    }
    GdkModifierType state = GdkModifierType(0);
    // A zero mask marks a key without a modifier bit here; the call fails when no current event
    // carries a state.
    if (mask != 0 && gtk_get_current_event_state(&state))
        return (state & mask) != 0;
    return wxGetKeyState(static_cast<wxKeyCode>(key));
}

}  // namespace Platform
