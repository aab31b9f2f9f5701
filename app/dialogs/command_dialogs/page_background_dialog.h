#pragma once

#include "app/dialogs/command_dialogs/range_dialog_owner.h"

class CColor_Button;
namespace Core {
class Document;
}

// Which pages get a background, and its colour (white at first). OK asks once whether to
// replace backgrounds the listed pages already have.
class PageBackgroundDialog : public RangeDialogOwner {
public:
    static constexpr int kColourButton = 7501;

    // `document` is the view's document, whose pages are asked for their backgrounds.
    PageBackgroundDialog(int32_t pageCount, int32_t currentPage, Core::Document* document,
                         wxWindow* parent);

    bool OnInitDialog() override;
    void OnOK() override;

    // A colour reference, red in the lowest byte.
    uint32_t GetColor() const noexcept { return colour_; }
    uint32_t GetBackground() const noexcept { return colour_; }
    void SetBackground(uint32_t colour) noexcept { colour_ = colour; }
    CColor_Button* GetColourButton() const noexcept { return button_; }
    // The first listed page that has a background; -1 when none has.
    int32_t FirstPageWithBackground() const;

private:
    Core::Document* document_;
    uint32_t colour_ = 0xFFFFFF;
    // The button's own copy, taken as the result on OK.
    uint32_t picked_ = 0xFFFFFF;
    CColor_Button* button_;  // A child of the window.
};
