#pragma once

#include <map>
#include <string>

#include "app/dialogs/command_dialogs/range_dialog_owner.h"
#include "app/document/page_edits/page_numbering.h"

class wxChoice;
class UpDownArrows;
class DocumentView;
class wxTextCtrl;

// Which pages get a page number, in which style, where on the page and from which number.
class PageNumberDialog : public RangeDialogOwner {
public:
    static constexpr int kStyleList = 9301;
    static constexpr int kStartEdit = 9302;
    static constexpr int kStartSpin = 9303;
    static constexpr int kPositionList = 9304;

    // `view` is kept for the command; the dialog does not use it.
    PageNumberDialog(int32_t pageCount, int32_t currentPage, DocumentView* view, wxWindow* parent);

    bool OnInitDialog() override;
    // Refuses an invalid list; else keeps the settings.
    uint32_t Accept() override;
    // The start field's text kept between 1 and 65535.
    void OnStartChange();

    // Style (format), position and start.
    const PageNumberSettings& GetSettings() const noexcept { return settings_; }
    int32_t GetStyle() const noexcept { return settings_.format; }
    int32_t GetPosition() const noexcept { return settings_.position; }
    void SetNumbering(int32_t style, int32_t position) noexcept {
        settings_.format = style;
        settings_.position = position;
    }

    wxChoice* GetStyleList() const noexcept { return styles_; }
    wxChoice* GetPositionList() const noexcept { return positions_; }
    wxTextCtrl* GetStartEdit() const noexcept { return start_; }
    UpDownArrows* GetStartSpin() const noexcept { return spin_; }

    // The names of the styles and of the positions in the current UI language, each with its
    // value, ordered by code units.
    static std::map<std::u16string, int32_t> StyleNames();
    static std::map<std::u16string, int32_t> PositionNames();

private:
    DocumentView* view_;
    std::map<std::u16string, int32_t> styleMap_;
    std::map<std::u16string, int32_t> positionMap_;
    PageNumberSettings settings_{0, 0, 0};
    // Children of the window.
    wxChoice* styles_;
    wxChoice* positions_;
    wxTextCtrl* start_;
    UpDownArrows* spin_;
};
