#pragma once

#include <string>

#include "app/dialogs/skin_dialog/skin_dialog.h"
#include "app/shell/ui_images/smart_bitmap.h"

class wxCheckBox;

// The notice that an operation is not permitted by the document's security: the operation's
// text, the guard's picture with the operation's picture over its lower right part, and a check
// box to be silent about the operation from now on. Titled "Secure Permissions".
class PermissionDialog : public SkinDialog {
public:
    static constexpr int kShowAgainBox = 3453;
    static constexpr int kMessage = 3454;
    static constexpr int kOkButton = 3455;
    // Where the two pictures are drawn, in client pixels.
    static constexpr int kOwnPictureX = 23, kOwnPictureY = 8;
    static constexpr int kKindPictureX = 52, kKindPictureY = 28;

    // `picture` is the operation's; the caller keeps it alive while the dialog exists.
    PermissionDialog(const std::u16string& text, const SmartBitmap& picture, wxWindow* parent);
    bool OnInitDialog() override;
    // False once the user ticked "Don’t show this message again".
    bool IsShowAgain() const noexcept { return showAgain_; }

protected:
    void PaintContent(wxDC& dc) override;

private:
    wxRect Units(int x, int y, int width, int height);

    std::u16string text_;
    bool showAgain_ = true;
    wxCheckBox* box_ = nullptr;
    SmartBitmap ownPicture_;
    const SmartBitmap& picture_;
};
