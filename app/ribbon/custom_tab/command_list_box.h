#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <wx/vlbox.h>

// A list of commands, each a 32-pixel row: the command's image in the first 32 × 32 square when
// it has one, then its caption 3 pixels on. The sorted form keeps its entries in caption order.
class ListBox : public wxVListBox {
public:
    static constexpr int kImageWidth = 32;
    static constexpr int kItemHeight = 32;
    static constexpr int kGap = 3;

    ListBox(wxWindow* parent, wxWindowID id, bool sorted, bool multiple);

    struct Entry {
        std::u16string text;
        uint32_t command;
    };
    // Adds an entry (in its sorted place for a sorted list); its index.
    int Add(const Entry& entry);
    void Insert(int index, const Entry& entry);
    void Remove(int index);
    void Clear();
    const Entry& At(int index) const { return entries_.at(static_cast<size_t>(index)); }
    int Count() const { return static_cast<int>(entries_.size()); }
    std::vector<uint32_t> Commands() const;

    // The selected rows in list order.
    std::vector<int> Selections() const;

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;
    wxCoord OnMeasureItem(size_t) const override { return kItemHeight; }

private:
    void Sync();

    bool sorted_;
    std::vector<Entry> entries_;
};
