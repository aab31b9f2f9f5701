#pragma once

#include "app/dialogs/skin_dialog/skin_dialog.h"
#include "app/shell/ui_images/smart_bitmap.h"

class wxCheckBox;

// Asked before a manual update check while automatic updates are off: Continue (1) stores the
// "Allow Automatic Updates" box and lets the check go on, Cancel (2) stops it and stores nothing.
class CheckForUpdateDialog : public SkinDialog {
public:
    static constexpr int kTemplateId = 9900;
    static constexpr int kExplanationId = 9905;
    static constexpr int kAllowId = 9903;
    static constexpr int kAllowNoteId = 9904;

    explicit CheckForUpdateDialog(wxWindow* parent = nullptr);

    bool OnInitDialog() override;

    wxCheckBox* GetAllowBox() const { return allow_; }

protected:
    void PaintContent(wxDC& dc) override;

private:
    void OnContinue();

    SmartBitmap picture_;
    wxCheckBox* allow_ = nullptr;  // A child: the window destroys it.
};
