#pragma once

#include <string>
#include <vector>

#include "app/dialogs/skin_dialog/skin_dialog.h"

class wxComboBox;

// Asks for the URL of a web link action. The URLs given or accepted in this process are offered
// again from one history shared by every such dialog; it is kept in memory only. On OK the
// caller's string holds what the field shows, never empty.
class EditURIDialog : public SkinDialog {
public:
    static constexpr int kTemplate = 5521;
    static constexpr int kUrlBox = 5570;
    static constexpr int kLabel = 5571;
    static constexpr uint32_t kEmptyUrl = 5573;

    // `url` holds the URL on entry and receives the field's text on OK.
    EditURIDialog(std::u16string& url, wxWindow* parent);

    bool OnInitDialog() override;
    // Copies the field into the caller's string; ends with OK unless it is empty.
    void OnOK();

    wxComboBox* GetUrlBox() const noexcept { return box_; }

    // The history in its order (by UTF-16 code units).
    static std::vector<std::u16string> GetHistory();

private:
    std::u16string& url_;
    wxComboBox* box_ = nullptr;
};
