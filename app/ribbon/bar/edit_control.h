#pragma once

#include <cstdint>

#include <wx/gdicmn.h>

#include "app/ribbon/bar/ribbon_controls.h"

class ActionEdit;
class wxDC;

// An edit box bound to its command (the page box, the search box). Enter runs the action with
// the box's text, when its toolkit id is not 0; a text the action pushes shows in the box, a
// pair of texts as the text and the label after the box. The label shows when it is switched
// on and not empty, with the flags of the system's text drawing (0x21: centred, one line).
class EditControl : public WindowControl {
public:
    // Flags of the label's text format.
    static constexpr uint32_t kFormatCentre = 0x01;
    static constexpr uint32_t kFormatRight = 0x02;
    static constexpr uint32_t kFormatVerticalCentre = 0x04;
    static constexpr uint32_t kFormatBottom = 0x08;
    static constexpr uint32_t kFormatSingleLine = 0x20;
    static constexpr uint32_t kFormatMeasure = 0x400;

    EditControl(RibbonLayout::Control layout, std::shared_ptr<Action> action,
                ActionEdit* edit = nullptr);
    ActionEdit* Edit() const noexcept { return edit_; }

    void Execute() override;
    void OnKitExecute() override;
    // The box's text into a Params<wxString>.
    void GetValue(ActionParams& parameters) override;
    std::unique_ptr<RibbonControl> Clone() const override;

    void SetShowLabel(bool show);
    bool GetShowLabel() const noexcept { return showLabel_; }
    const wxString& GetLabelText() const noexcept { return label_; }
    void SetLabelText(const wxString& text);
    uint32_t GetLabelFormat() const noexcept { return labelFormat_; }
    void SetLabelFormat(uint32_t format);
    bool HasLabel() const { return showLabel_ && !label_.empty(); }
    // The room the label takes measured on the device context; empty without a label.
    wxRect CalcLabelRect(wxDC& dc) const;

private:
    void ApplyValue(const ActionParams& parameters) override;
    void CopySettings(const RibbonControl& source) override;
    void ShowLabelOnEdit();

    ActionEdit* edit_;
    wxString label_;
    bool showLabel_ = false;
    uint32_t labelFormat_ = kFormatCentre | kFormatSingleLine;
};
