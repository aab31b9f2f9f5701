#pragma once

#include <cstdint>
#include <string>

#include "app/skin_dialog/skin_dialog.h"

class wxTextCtrl;

// What the user sees after a crash: the report's text and OK. Owned by the crashed program's
// main window when there is one, a window of another process given by its X window id.
class CrashReportDialog : public SkinDialog {
public:
    CrashReportDialog(const std::string& report, uint32_t parentWindow);

    bool OnInitDialog() override;
    const wxTextCtrl* GetTextControl() const noexcept { return text_; }

private:
    void BelongToParent();

    uint32_t parentWindow_ = 0;
    wxTextCtrl* text_ = nullptr;
};
