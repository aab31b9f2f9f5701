#pragma once

#include "app/dialogs/command_dialogs/range_dialog_owner.h"

// The pages whose text Select Text selects: one run of pages without a gap.
class SelectTextDialog : public RangeDialogOwner {
public:
    SelectTextDialog(int32_t pageCount, int32_t currentPage, wxWindow* parent);

    bool OnInitDialog() override;
    // Refuses an empty list, a page twice and a gap between the pages.
    uint32_t Accept() override;
};
