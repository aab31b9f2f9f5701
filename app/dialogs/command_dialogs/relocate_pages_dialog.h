#pragma once

#include "app/dialogs/command_dialogs/range_dialog_owner.h"

class wxChoice;
class wxTextCtrl;

// Which pages to move, and before or after which page they go.
class RelocatePagesDialog : public RangeDialogOwner {
public:
    static constexpr int kPlacement = 4001;
    static constexpr int kPageEdit = 4002;

    RelocatePagesDialog(int32_t pageCount, int32_t currentPage, wxWindow* parent);

    bool OnInitDialog() override;
    // Refuses an invalid list, a page number outside the document and a target page that is
    // itself moved; else keeps the target.
    uint32_t Accept() override;

    // The index of the page after which the pages go; -1 before the first (and until OK).
    int32_t GetTarget() const noexcept { return target_; }
    void SetTarget(int32_t target) noexcept { target_ = target; }

    wxChoice* GetPlacementList() const noexcept { return placement_; }
    wxTextCtrl* GetPageEdit() const noexcept { return pageEdit_; }

private:
    void FillPlacementList();
    // The page edit's page number; false when it is no number from 1 to the page count.
    bool ReadTarget(int32_t& number) const;

    int32_t target_ = -1;
    wxChoice* placement_;  // Children of the window.
    wxTextCtrl* pageEdit_;
};
