#pragma once

#include "app/dialogs/command_dialogs/range_dialog_owner.h"
#include "app/shell/ui_images/smart_bitmap.h"

class wxStaticBox;

// Which pages to turn, and to which angle: four radio buttons around a picture of a page.
class RotatePagesDialog : public RangeDialogOwner {
public:
    static constexpr int kAngle0 = 4201;
    static constexpr int kAngle90 = 4202;
    static constexpr int kAngle180 = 4203;
    static constexpr int kAngle270 = 4204;
    static constexpr int kPictureFrame = 4206;

    RotatePagesDialog(int32_t pageCount, int32_t currentPage, int32_t startAngle, wxWindow* parent);

    bool OnInitDialog() override;
    void OnAngleChoice(int controlId);

    // 0, 90, 180 or 270.
    int32_t GetAngle() const noexcept { return angle_; }
    void SetAngle(int32_t angle) noexcept { angle_ = angle; }
    const SmartBitmap& GetPicture() const noexcept { return picture_; }
    // Where the picture is drawn, in client pixels.
    wxRect GetPictureRect() const;

protected:
    void PaintContent(wxDC& dc) override;

private:
    void CheckAngleButton();

    int32_t angle_;
    SmartBitmap picture_;
    wxStaticBox* frame_;  // A child of the window.
};
