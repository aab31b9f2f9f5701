#pragma once

#include "app/ribbon/bar/ribbon_controls.h"

class GalleryComboBox;

// A box of texts bound to its command (the font size box): choosing an entry runs the action
// with the box's text, and a text the action pushes shows in the box.
class ComboControl : public WindowControl {
public:
    ComboControl(RibbonLayout::Control layout, std::shared_ptr<Action> action,
                 GalleryComboBox* box = nullptr);
    GalleryComboBox* Box() const noexcept { return box_; }
    // Runs the action with the box's text.
    void Execute() override;
    std::unique_ptr<RibbonControl> Clone() const override;

protected:
    void ApplyValue(const ActionParams& parameters) override;

private:
    GalleryComboBox* box_;
};

// The font face box: its drop-down is the font face gallery. Choosing a family runs the action
// with the family; a family the action pushes chooses the first entry of that family, or none.
class TextFontSelecter : public ComboControl {
public:
    using ComboControl::ComboControl;
    // Runs the action with the family of the chosen entry; nothing without one.
    void Execute() override;
    std::unique_ptr<RibbonControl> Clone() const override;

private:
    void ApplyValue(const ActionParams& parameters) override;
};
