/*
 * Holds the entries of a command list and draws them as rows of a wxVListBox, which itself knows
 * just the number of rows. Add, Insert, Remove and Clear change the entry vector first and then
 * call Sync, which passes on the new count, mends the selection and repaints. Drawing and
 * selection queries use the row number as the index into the entries.
 */
#include "app/ribbon/custom_tab/command_list_box.h"

#include <algorithm>

#include <wx/dc.h>
#include <wx/settings.h>

#include "platform/utf8/utf8.h"

namespace {

wxString Text(const std::u16string& text) {
    std::string utf8;
    Platform::Utf8::Encode(text, utf8);
    return wxString::FromUTF8(utf8);
}

}  // namespace

ListBox::ListBox(wxWindow* parent, wxWindowID id, bool sorted, bool multiple)
    : wxVListBox(parent, id, wxDefaultPosition, wxDefaultSize,
                 (multiple ? wxLB_MULTIPLE : 0) | wxBORDER_THEME),
      sorted_(sorted) {
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
}

int ListBox::Add(const Entry& entry) {
    size_t index = entries_.size();
    if (sorted_) {
        // Case is ignored, and upper_bound puts an equal caption after those present: adding
        // "copy" to Copy, Paste returns index 1.
        const auto place = std::upper_bound(entries_.begin(), entries_.end(), entry,
                                            [](const Entry& a, const Entry& b) {
                                                return Text(a.text).CmpNoCase(Text(b.text)) < 0;
                                            });
        index = static_cast<size_t>(place - entries_.begin());
    }
    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(index), entry);
    Sync();
    return static_cast<int>(index);
}

void ListBox::Insert(int index, const Entry& entry) {
    // An index past the end appends. The sorted flag is not consulted here, so the caller answers
    // for the order.
    index = std::clamp(index, 0, Count());
    entries_.insert(entries_.begin() + index, entry);
    Sync();
}

void ListBox::Remove(int index) {
    if (index < 0 || index >= Count())
        return;
    entries_.erase(entries_.begin() + index);
    Sync();
}

void ListBox::Clear() {
    entries_.clear();
    Sync();
}

std::vector<uint32_t> ListBox::Commands() const {
    std::vector<uint32_t> commands;
    for (const Entry& entry : entries_)
        commands.push_back(entry.command);
    return commands;
}

std::vector<int> ListBox::Selections() const {
    std::vector<int> selected;
    // GetSelection is valid for single-selection lists alone; a multiple one has to be asked row
    // by row.
    if (!HasMultipleSelection()) {
        if (GetSelection() != wxNOT_FOUND)
            selected.push_back(GetSelection());
        return selected;
    }
    for (int i = 0; i < Count(); ++i) {
        if (IsSelected(static_cast<size_t>(i)))
            selected.push_back(i);
    }
    return selected;
}

void ListBox::Sync() {
    // The selection stays on its row number, not on its entry. With row 2 of three selected,
    // removing a row moves it to row 1; in an emptied list Count() - 1 is -1, which is
    // wxNOT_FOUND.
    const int selection = HasMultipleSelection() ? wxNOT_FOUND : GetSelection();
    SetItemCount(entries_.size());
    if (!HasMultipleSelection() && selection >= Count())
        SetSelection(Count() - 1);
    Refresh();
}

void ListBox::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const {
    if (n >= entries_.size())
        return;
    const bool selected = IsSelected(n);
    dc.SetTextForeground(wxSystemSettings::GetColour(!IsEnabled() ? wxSYS_COLOUR_GRAYTEXT
                                                     : selected   ? wxSYS_COLOUR_HIGHLIGHTTEXT
                                                                  : wxSYS_COLOUR_WINDOWTEXT));
    const wxString text = Text(entries_[n].text);
    const wxSize extent = dc.GetTextExtent(text);
    dc.DrawText(text, rect.x + kImageWidth + kGap, rect.y + (kItemHeight - extent.y) / 2);
}
