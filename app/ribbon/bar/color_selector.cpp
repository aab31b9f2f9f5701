/*
 * Paints a fixed grid of colour cells, follows the mouse over it and ties the chosen colour to a
 * ribbon action. Painting, hover and clicks share CellRect, so a cell is hit where it is drawn. A
 * left button release goes through ClickAt, which stores the colour and then calls onClicked,
 * where the control has put its OnKitExecute. A colour pushed by the action takes the other way,
 * through ApplyValue to SetColor, which does not call onClicked, so a push does not run the action
 * again.
 */
#include "app/ribbon/bar/color_selector.h"

#include <iterator>

#include <wx/dcbuffer.h>
#include <wx/settings.h>

namespace {

struct Cell {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    const char* name;
};

// The order is the grid's order, row by row with eight to a row: index 8, "Dark Red", opens the
// second row. The window's size comes from kColumns and kRows and not from this table, so a 41st
// entry would lie below the best size.
constexpr Cell kCells[] = {
    {0, 0, 0, "Black"},
    {153, 51, 0, "Brown"},
    {51, 51, 0, "Olive Green"},
    {0, 51, 0, "Dark Green"},
    {0, 51, 102, "Dark Teal"},
    {0, 0, 128, "Dark Blue"},
    {51, 51, 153, "Indigo"},
    {51, 51, 51, "Gray-80%"},
    {128, 0, 0, "Dark Red"},
    {255, 102, 0, "Orange"},
    {128, 128, 0, "Dark Yellow"},
    {0, 128, 0, "Green"},
    {0, 128, 128, "Teal"},
    {0, 0, 255, "Blue"},
    {102, 102, 153, "Blue-Gray"},
    {128, 128, 128, "Gray-50%"},
    {255, 0, 0, "Red"},
    {255, 153, 0, "Light Orange"},
    {153, 204, 0, "Lime"},
    {51, 153, 102, "Sea Green"},
    {51, 204, 204, "Aqua"},
    {51, 102, 255, "Light Blue"},
    {128, 0, 128, "Violet"},
    {150, 150, 150, "Gray-40%"},
    {255, 0, 255, "Pink"},
    {255, 204, 0, "Gold"},
    {255, 255, 0, "Yellow"},
    {0, 255, 0, "Bright Green"},
    {0, 255, 255, "Turquoise"},
    {0, 204, 255, "Sky Blue"},
    {153, 51, 102, "Plum"},
    {192, 192, 192, "Gray-25%"},
    {255, 153, 204, "Rose"},
    {255, 204, 153, "Tan"},
    {255, 255, 153, "Light Yellow"},
    {204, 255, 204, "Light Green"},
    {204, 255, 255, "Light Turquoise"},
    {153, 204, 255, "Pale Blue"},
    {204, 153, 255, "Lavender"},
    {255, 255, 255, "White"},
};

constexpr int kCellCount = static_cast<int>(std::size(kCells));
constexpr int kBorder = 2;

}  // namespace

ColorSelector::ColorSelector(wxWindow* parent, wxWindowID id)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE) {
    // wxAutoBufferedPaintDC in OnPaint needs this style, which also keeps the toolkit from erasing
    // the background before each paint.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetInitialSize(DoGetBestClientSize());
    Bind(wxEVT_PAINT, &ColorSelector::OnPaint, this);
    Bind(wxEVT_MOTION, &ColorSelector::OnMotion, this);
    // No motion event arrives once the mouse is outside, so without this reset the last hovered
    // cell would stay framed.
    Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent&) {
        hot_ = -1;
        Refresh();
    });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) { ClickAt(event.GetPosition()); });
}

wxSize ColorSelector::DoGetBestClientSize() const {
    // With the present constants this is 2 * 2 + 8 * 18 = 148 wide and 2 * 2 + 5 * 18 = 94 high.
    return wxSize(2 * kBorder + kColumns * kPitch, 2 * kBorder + kRows * kPitch);
}

uint32_t ColorSelector::CellColor(int index) {
    // An index outside the table gives 0, which is also the value of Black, so a caller has to
    // check the index itself, as ClickAt does.
    if (index < 0 || index >= kCellCount)
        return 0;
    const Cell& cell = kCells[index];
    // Orange (255, 102, 0) becomes 0x0066FF; the top byte is 0 for every cell.
    return static_cast<uint32_t>(cell.red) | static_cast<uint32_t>(cell.green) << 8 |
           static_cast<uint32_t>(cell.blue) << 16;
}

const char* ColorSelector::CellName(int index) {
    return index >= 0 && index < kCellCount ? kCells[index].name : "";
}

wxRect ColorSelector::CellRect(int index) {
    // Index 10 is column 2 of row 1, so its cell starts at x = 2 + 2 * 18 = 38 and y = 2 + 18 =
    // 20.
    return wxRect(kBorder + (index % kColumns) * kPitch, kBorder + (index / kColumns) * kPitch,
                  kPitch, kPitch);
}

int ColorSelector::CellAt(const wxPoint& point) {
    for (int i = 0; i < kCellCount; ++i) {
        // One pixel is taken off each side, so neighbours are parted by a strip two pixels wide
        // that hits nothing: cell 0 takes x from 3 to 18, cell 1 from 21.
        if (CellRect(i).Deflate(1, 1).Contains(point))
            return i;
    }
    return -1;
}

void ColorSelector::SetColor(uint32_t color) {
    // All four bytes are compared, so the same colour with another top byte counts as a change and
    // is stored.
    if (color == color_)
        return;
    color_ = color;
    Refresh();
}

void ColorSelector::ClickAt(const wxPoint& point) {
    const int cell = CellAt(point);
    // The colour is stored before onClicked is called, because the listener reads it back through
    // GetColor.
    if (cell >= 0)
        SetColor(CellColor(cell));
    if (onClicked)
        onClicked();
}

void ColorSelector::OnMotion(wxMouseEvent& event) {
    const int cell = CellAt(event.GetPosition());
    // Moves within one cell end here, so the tooltip and the repaint happen only when the mouse
    // crosses into or out of a cell.
    if (cell == hot_)
        return;
    hot_ = cell;
    SetToolTip(cell >= 0 ? wxString::FromUTF8(CellName(cell)) : wxString());
    Refresh();
}

void ColorSelector::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_MENU)));
    dc.Clear();
    for (int i = 0; i < kCellCount; ++i) {
        const wxRect cell = CellRect(i);
        // The reference has a zero top byte, so the current colour is compared without its own:
        // 0xFF0066FF still frames Orange.
        const uint32_t reference = CellColor(i);
        // The current colour and the cell under the mouse are framed.
        const bool current = (color_ & 0xFFFFFFu) == reference;
        if (current || i == hot_) {
            dc.SetPen(wxPen(wxColour(242, 148, 54)));
            dc.SetBrush(wxBrush(current ? wxColour(255, 200, 120) : wxColour(255, 226, 148)));
            dc.DrawRectangle(cell);
        }
        dc.SetPen(wxPen(wxColour(128, 128, 128)));
        dc.SetBrush(
            wxBrush(wxColour(reference & 0xFF, (reference >> 8) & 0xFF, (reference >> 16) & 0xFF)));
        // Drawn after the frame and three pixels inside it: a 12 by 12 swatch that leaves the
        // highlight visible as a ring around it.
        dc.DrawRectangle(cell.Deflate(3, 3));
    }
}

ColorSelectorControl::ColorSelectorControl(RibbonLayout::Control layout,
                                           std::shared_ptr<Action> action, ColorSelector* selector)
    : WindowControl(std::move(layout), std::move(action), selector), selector_(selector) {
    // The callback holds a plain pointer to this control, so the control has to outlive the last
    // click the grid reports.
    if (selector_ != nullptr)
        selector_->onClicked = [this] { OnKitExecute(); };
}

void ColorSelectorControl::Execute() {
    if (selector_ != nullptr)
        Run(Params<ColorRef>(ColorRef{selector_->GetColor() | 0xFF000000u}));
}

std::unique_ptr<RibbonControl> ColorSelectorControl::Clone() const {
    // The copy is given no grid; until it has one, Execute and ApplyValue do nothing.
    return CloneAs<ColorSelectorControl>(*this, Layout(), nullptr);
}

void ColorSelectorControl::ApplyValue(const ActionParams& parameters) {
    if (const auto* color = dynamic_cast<const Params<ColorRef>*>(&parameters);
        color != nullptr && selector_ != nullptr)
        selector_->SetColor(color->value.value);
}
