#include "app/dialogs/command_dialogs/code_edit.h"

CodeEdit::CodeEdit(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size)
    : wxTextCtrl(parent, id, wxString(), position, size,
                 wxTE_MULTILINE | wxTE_PROCESS_TAB | wxTE_DONTWRAP) {
    Bind(wxEVT_KEY_DOWN, &CodeEdit::OnKeyDown, this);
}

void CodeEdit::InsertIndent() {
    long from = 0;
    long to = 0;
    GetSelection(&from, &to);
    Replace(from, to, kIndent);
}

void CodeEdit::OnKeyDown(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_TAB && !event.HasAnyModifiers()) {
        InsertIndent();
        return;
    }
    event.Skip();
}
