#pragma once

#include <cstdint>
#include <vector>

class wxWindow;

// The choice of the pages whose text Select Text selects. Until the page choice comes, the
// dialog answers Cancel and says so in the log.
class SelectTextDialog {
public:
    SelectTextDialog(int32_t pageCount, int32_t activePage, wxWindow* parent);
    // wxID_OK with the pages chosen, or wxID_CANCEL.
    int ShowModal();
    // The pages chosen, indices from 0.
    const std::vector<int32_t>& GetPages() const noexcept { return pages_; }

private:
    int32_t pageCount_;
    int32_t activePage_;
    wxWindow* parent_;
    std::vector<int32_t> pages_;
};
