#pragma once

#include <array>
#include <string>

#include "app/dialogs/command_dialogs/range_dialog_owner.h"

class NumericFloatEdit;
namespace Core {
class Document;
}

// Which pages get new margins, typed in inches, each with arrows that step it by 0.1.
class PageMarginSetupDialog : public RangeDialogOwner {
public:
    static constexpr int kLeftEdit = 9205;
    static constexpr int kRightEdit = 9206;
    static constexpr int kTopEdit = 9207;
    static constexpr int kBottomEdit = 9208;
    static constexpr int kLeftSpin = 9209;

    // `document` is the one whose listed pages must leave room inside the margins.
    PageMarginSetupDialog(int32_t pageCount, int32_t currentPage, Core::Document* document,
                          wxWindow* parent);

    bool OnInitDialog() override;
    // Refuses an invalid list and margins that leave no point of a listed page; else keeps the
    // margins.
    uint32_t Accept() override;
    // An arrow of the edit's up-down control: `delta` -1 for up, 1 for down.
    void OnMarginSpin(NumericFloatEdit* edit, int delta);

    // Left, top, right and bottom, in points.
    const std::array<float, 4>& GetMargins() const noexcept { return margins_; }
    void SetMargins(const std::array<float, 4>& margins) noexcept { margins_ = margins; }
    NumericFloatEdit* GetEdit(int id) const;

    // The value as a default output stream writes a float (six significant digits, no
    // trailing zeros), whatever the locale.
    static std::string FormatMargin(float value);

private:
    Core::Document* document_;
    std::array<float, 4> margins_{};
    // Left, top, right, bottom; children of the window.
    std::array<NumericFloatEdit*, 4> edits_{};
};
