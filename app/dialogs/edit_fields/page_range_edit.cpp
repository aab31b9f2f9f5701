#include "app/dialogs/edit_fields/page_range_edit.h"

#include <algorithm>

#include "app/dialogs/edit_fields/typed_character.h"

namespace {

bool IsSeparator(wxChar c) {
    return c == '-' || c == ',';
}

}  // namespace

PageRangeEdit::PageRangeEdit(wxWindow* parent, wxWindowID id, const wxString& value,
                             const wxPoint& position, const wxSize& size, long style)
    : wxTextCtrl(parent, id, value, position, size, style) {
    // The toolkit replaces a selection before the typed character arrives: the key is judged
    // on the text and selection as they stand when the key goes down, and again as a character.
    Bind(wxEVT_KEY_DOWN, &PageRangeEdit::OnChar, this);
    Bind(wxEVT_CHAR, &PageRangeEdit::OnChar, this);
}

bool PageRangeEdit::Accepts(wxChar character, const wxString& text, long start, long end) {
    if ((character >= '0' && character <= '9') || character == WXK_BACK)
        return true;
    if (!IsSeparator(character))
        return false;
    const long length = static_cast<long>(text.length());
    if (start <= 0 || length == 0 || start > length)
        return false;
    if (IsSeparator(text[static_cast<size_t>(start - 1)]))
        return false;
    const long after = std::min(end, length - 1);
    if (after >= 0 && IsSeparator(text[static_cast<size_t>(after)]))
        return false;
    if (character == '-') {
        // The item being typed: the text before the caret after its last ",".
        const wxString before = text.Left(static_cast<size_t>(start));
        const int comma = before.Find(',', true);
        const wxString item = comma == wxNOT_FOUND ? before : before.Mid(comma + 1);
        if (item.Find('-') != wxNOT_FOUND)
            return false;
    }
    return true;
}

void PageRangeEdit::OnChar(wxKeyEvent& event) {
    long start = 0;
    long end = 0;
    GetSelection(&start, &end);
    if (EditFields::PassesThrough(event) ||
        Accepts(EditFields::TypedCharacter(event), GetValue(), start, end))
        event.Skip();
}
