#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "app/dialogs/skin_dialog/skin_control_dialog.h"

class PageRangeEdit;
class wxRadioButton;
class wxStaticBox;
class wxStaticText;

// The size of the page choice panel in pixels: 326 wide, 160 high in full and 130 in compact
// layout at 96 dots per inch, scaled by the screen's resolution.
struct RangePanelSize {
    int width = 0;
    int fullHeight = 0;
    int compactHeight = 0;

    // For a screen of that many pixels per inch across and down (integer division).
    static RangePanelSize ForResolution(int pixelsPerInchX, int pixelsPerInchY);
    // For this screen, measured once, the first time it is asked.
    static const RangePanelSize& Get();
};

// The panel every page dialog embeds to choose its pages: all pages, the current one, the first,
// the last or a typed page range. It keeps its page list (indexes from 0, in the order chosen or
// typed, duplicates kept) current on every choice and edit; it checks nothing itself: the owner
// checks the list on OK.
class PagesRangeDialog : public SkinControlDialog {
public:
    static constexpr int kAllPages = 9001;
    static constexpr int kCurrentPage = 9002;
    static constexpr int kFirstPage = 9003;
    static constexpr int kLastPage = 9004;
    static constexpr int kPageRange = 9005;
    static constexpr int kRangeEdit = 9006;
    static constexpr int kHint = 9007;
    static constexpr int kGroup = 9008;

    // A hidden, empty child of the owner that holds the values; its controls come with
    // CreateControls.
    PagesRangeDialog(int32_t pageCount, int32_t currentPage, uint32_t hintTextId, wxWindow* owner);

    // Makes the controls of its template (in dialog units of the owner's font) and initialises
    // them; false when they were made before.
    bool CreateControls();

    void OnInitDialog();
    // A radio button was chosen: the list becomes its pages.
    void OnRangeChoice(int controlId);
    void OnRangeTextChange();
    // Hides "All pages" and moves the rest up into its place.
    void MakeCompact();
    void SetGroupTitle(uint32_t textId);

    const std::vector<int32_t>& GetPageList() const noexcept { return pages_; }
    void SetPageList(std::vector<int32_t> pages) { pages_ = std::move(pages); }
    int32_t GetPageCount() const noexcept { return pageCount_; }

    PageRangeEdit* GetRangeEdit() const noexcept { return edit_; }
    wxRadioButton* GetChoice(int controlId) const;
    wxStaticBox* GetGroup() const noexcept { return group_; }
    wxStaticText* GetHint() const noexcept { return hint_; }

    // The pages a range text names, from 0, in the order written; empty unless the whole text
    // is a valid expression naming pages 1 to `pageCount` only.
    static std::vector<int32_t> ParseRange(const wxString& text, int32_t pageCount);

private:
    void SetTexts();
    void UpdateRangeEdit();

    int32_t pageCount_;
    int32_t currentPage_;
    uint32_t hintTextId_;
    std::vector<int32_t> pages_;
    // Children of the window, which destroys them.
    wxStaticBox* group_ = nullptr;
    std::array<wxRadioButton*, 5> choices_{};
    PageRangeEdit* edit_ = nullptr;
    wxStaticText* hint_ = nullptr;
};
