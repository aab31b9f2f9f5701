#pragma once

#include "app/dialogs/command_dialogs/range_dialog_owner.h"

class NumericFloatEdit;
class wxChoice;
class wxRadioButton;

// Which pages get a new size: a standard paper ("Fixed") or a width and height typed in inches
// ("Custom").
class PageSizeSetupDialog : public RangeDialogOwner {
public:
    static constexpr int kFixed = 9101;
    static constexpr int kCustom = 9102;
    static constexpr int kPaperList = 9103;
    static constexpr int kHeightEdit = 9104;
    static constexpr int kWidthEdit = 9106;

    PageSizeSetupDialog(int32_t pageCount, int32_t currentPage, wxWindow* parent);

    bool OnInitDialog() override;
    // Refuses an invalid list and a custom side outside 0.041667 to 200 inches; else keeps the
    // size.
    uint32_t Accept() override;
    // The paper list's enabling against the custom fields', by the radio buttons.
    void UpdateControls();

    // Width and height in points.
    std::pair<float, float> GetSize() const { return {width_, height_}; }
    float GetWidth() const noexcept { return width_; }
    float GetHeight() const noexcept { return height_; }
    void SetSize(float width, float height) noexcept {
        width_ = width;
        height_ = height;
    }

    wxChoice* GetPaperList() const noexcept { return papers_; }
    NumericFloatEdit* GetWidthEdit() const noexcept { return width_edit_; }
    NumericFloatEdit* GetHeightEdit() const noexcept { return height_edit_; }
    wxRadioButton* GetFixedButton() const noexcept { return fixed_; }
    wxRadioButton* GetCustomButton() const noexcept { return custom_; }

    // The paper names in the order the list shows them: the paper table without its "Not use"
    // rows, sorted.
    static std::vector<std::u16string> PaperNames();

private:
    void FillPaperList();

    float width_ = 0.0f;
    float height_ = 0.0f;
    // Children of the window.
    wxRadioButton* fixed_;
    wxRadioButton* custom_;
    wxChoice* papers_;
    NumericFloatEdit* width_edit_;
    NumericFloatEdit* height_edit_;
    std::vector<wxWindow*> customControls_;
};
