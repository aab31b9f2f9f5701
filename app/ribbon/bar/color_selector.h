#pragma once

#include <cstdint>
#include <functional>

#include <wx/window.h>

#include "app/ribbon/bar/ribbon_controls.h"

// A small grid of 40 colours in five rows. A click on a cell makes its colour the current one;
// every click is reported, also one between the cells. The current colour is framed.
class ColorSelector : public wxWindow {
public:
    static constexpr int kColumns = 8;
    static constexpr int kRows = 5;
    static constexpr int kPitch = 18;

    ColorSelector(wxWindow* parent, wxWindowID id);

    // A colour reference (red in the lowest byte); its top byte is kept as it was given.
    uint32_t GetColor() const noexcept { return color_; }
    void SetColor(uint32_t color);
    // The colour reference of the cell at the index (row by row); none past the grid.
    static uint32_t CellColor(int index);
    static const char* CellName(int index);
    // The cell under the point, or -1.
    static int CellAt(const wxPoint& point);
    static wxRect CellRect(int index);
    // Clicks the point as the user would.
    void ClickAt(const wxPoint& point);

    std::function<void()> onClicked;

protected:
    wxSize DoGetBestClientSize() const override;

private:
    void OnPaint(wxPaintEvent& event);
    void OnMotion(wxMouseEvent& event);

    uint32_t color_ = 0;
    int hot_ = -1;
};

// The selector bound to a colour command: a colour the action pushes shows in the grid as it is
// (a Params<ColorRef>); a click runs the action with the grid's colour and the top byte set.
class ColorSelectorControl : public WindowControl {
public:
    ColorSelectorControl(RibbonLayout::Control layout, std::shared_ptr<Action> action,
                         ColorSelector* selector = nullptr);
    ColorSelector* Selector() const noexcept { return selector_; }
    void Execute() override;
    std::unique_ptr<RibbonControl> Clone() const override;

private:
    void ApplyValue(const ActionParams& parameters) override;

    ColorSelector* selector_;
};
