#include "app/dialogs/edit_fields/typed_character.h"

namespace EditFields {

wxChar TypedCharacter(const wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_BACK)
        return WXK_BACK;
    const wxChar unicode = event.GetUnicodeKey();
    return unicode != WXK_NONE ? unicode : static_cast<wxChar>(WXK_NONE);
}

bool PassesThrough(const wxKeyEvent& event) {
    if (event.ControlDown() || event.AltDown())
        return true;
    if (event.GetKeyCode() == WXK_BACK)
        return false;
    // Keys without a character (arrows, Home, End, Delete) and the dialog's own keys, whose
    // characters are controls: Tab, Enter and Escape.
    const wxChar unicode = event.GetUnicodeKey();
    return unicode == WXK_NONE || unicode < 0x20;
}

}  // namespace EditFields
