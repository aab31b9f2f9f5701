#include "app/edit_fields/typed_character.h"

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
    if (event.GetUnicodeKey() != WXK_NONE || event.GetKeyCode() == WXK_BACK)
        return false;
    // Keys without a character: arrows, Home, End, Delete, Tab, Enter.
    return true;
}

}  // namespace EditFields
