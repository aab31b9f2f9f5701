/*
 * Restricts typing in a text field in two stages: a check before a character is inserted and a
 * clean-up after a key goes up. Skipping the character event lets the control insert it; returning
 * without that swallows the key. Pasted text bypasses the check, so only the clean-up sees it, and
 * that looks at the first character alone.
 */
#include "app/dialogs/skin_dialog/inplace_edit.h"

#include "app/dialogs/skin_dialog/wx_strings.h"

InplaceEdit::InplaceEdit(wxWindow* parent, wxWindowID id, const wxString& value,
                         const wxPoint& position, const wxSize& size)
    : wxTextCtrl(parent, id, value, position, size, wxTE_PROCESS_ENTER) {
    Bind(wxEVT_CHAR, &InplaceEdit::OnChar, this);
    Bind(wxEVT_KEY_UP, &InplaceEdit::OnKeyUp, this);
}

bool InplaceEdit::AcceptsChar(std::u16string_view text, long selectionStart, long selectionEnd,
                              char32_t key) {
    const bool digit = key >= U'0' && key <= U'9';
    if (!digit && key != U'-' && key != U'\b' && key != U'\r' && key != U'\n') {
        return false;
    }
    // The end counts too: with all of "12" selected, "0" passes here, and the key's release then
    // trims the text "0" to nothing.
    const bool atStart = selectionStart == 0 && selectionEnd == 0;
    if ((key == U'-' || key == U'0') && atStart) {
        return false;
    }
    if (key == U'-' && text.find(u'-') != std::u16string_view::npos) {
        return false;
    }
    if (key == U'0' && text.ends_with(u'-')) {
        return false;
    }
    return true;
}

std::u16string InplaceEdit::TrimLeading(std::u16string_view text) {
    if (!text.empty() && (text.front() == u'-' || text.front() == u'0')) {
        text.remove_prefix(1);
    }
    return std::u16string(text);
}

void InplaceEdit::OnChar(wxKeyEvent& event) {
    // Keys that type nothing (arrows, Delete) and shortcuts (paste) are the control's own.
    const wxChar key = event.GetUnicodeKey();
    if (key == WXK_NONE || event.HasAnyModifiers()) {
        event.Skip();
        return;
    }
    long start = 0;
    long end = 0;
    GetSelection(&start, &end);
    if (AcceptsChar(FromWxString(GetValue()), start, end, static_cast<char32_t>(key))) {
        event.Skip();
    }
}

void InplaceEdit::OnKeyUp(wxKeyEvent& event) {
    event.Skip();
    std::u16string text = FromWxString(GetValue());
    std::u16string trimmed = TrimLeading(text);
    // Writing only on a difference leaves the caret alone on ordinary keys. ChangeValue, unlike
    // SetValue, sends no text event.
    if (trimmed != text) {
        ChangeValue(ToWxString(trimmed));
    }
}
