#include "app/dialogs/edit_fields/numeric_float_edit.h"

#include <charconv>
#include <string>

#include "app/dialogs/edit_fields/typed_character.h"

NumericFloatEdit::NumericFloatEdit(wxWindow* parent, wxWindowID id, const wxString& value,
                                   const wxPoint& position, const wxSize& size, long style)
    : wxTextCtrl(parent, id, value, position, size, style) {
    // The toolkit replaces a selection before the typed character arrives: the key is judged
    // on the text as it stands when the key goes down, and again as a character.
    Bind(wxEVT_KEY_DOWN, &NumericFloatEdit::OnChar, this);
    Bind(wxEVT_CHAR, &NumericFloatEdit::OnChar, this);
}

bool NumericFloatEdit::Accepts(wxChar character, const wxString& text) {
    if ((character >= '0' && character <= '9') || character == WXK_BACK)
        return true;
    return character == '.' && text.Find('.') == wxNOT_FOUND;
}

void NumericFloatEdit::OnChar(wxKeyEvent& event) {
    if (EditFields::PassesThrough(event) || Accepts(EditFields::TypedCharacter(event), GetValue()))
        event.Skip();
}

float NumericFloatEdit::GetNumber() const {
    const std::string text = GetValue().utf8_string();
    size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t'))
        ++start;
    float value = 0.0f;
    const char* first = text.data() + start;
    // A leading "+" is part of the number as the C conversion reads it.
    if (start < text.size() && text[start] == '+')
        ++first;
    if (std::from_chars(first, text.data() + text.size(), value).ec != std::errc())
        return 0.0f;
    return value;
}
