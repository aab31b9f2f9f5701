#pragma once

#include <wx/panel.h>

#include <cstdint>

// The small pair of arrows beside a number field: a click on the upper half steps its position
// up, on the lower half down, within its range. It reports as the toolkit's spin button does:
// wxEVT_SPIN_UP or wxEVT_SPIN_DOWN, then wxEVT_SPIN with the new position. (The toolkit's own
// spin button is drawn as two wide buttons that do not fit beside a field.)
class UpDownArrows : public wxPanel {
public:
    UpDownArrows(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size);

    void SetRange(int32_t minimum, int32_t maximum);
    int32_t GetMin() const noexcept { return minimum_; }
    int32_t GetMax() const noexcept { return maximum_; }
    int32_t GetValue() const noexcept { return value_; }
    void SetValue(int32_t value);
    // One step as a click on an arrow makes it.
    void Step(bool up);

private:
    void OnPaint(wxPaintEvent& event);
    void OnClick(wxMouseEvent& event);

    int32_t minimum_ = 0;
    int32_t maximum_ = 100;
    int32_t value_ = 0;
};
