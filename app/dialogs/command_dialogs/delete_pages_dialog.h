#pragma once

#include "app/dialogs/command_dialogs/range_dialog_owner.h"

// Which pages to delete; never all of them.
class DeletePagesDialog : public RangeDialogOwner {
public:
    DeletePagesDialog(int32_t pageCount, int32_t currentPage, wxWindow* parent);

    bool OnInitDialog() override;
    // An invalid list, or one of every page, is refused.
    uint32_t Accept() override;
};
