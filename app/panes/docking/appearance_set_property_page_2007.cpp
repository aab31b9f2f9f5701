/*
 * Picks the look of a tab and paints it. GetFaceState reduces the tab's flags to one number, and
 * DrawButtonFace uses that number as an index into the colour table. The painter is static, so the
 * mark on a pane reaches it only through the state passed in.
 */
#include "app/panes/docking/appearance_set_property_page_2007.h"

#include <wx/dc.h>

namespace {

// Top and bottom of each state's gradient and its frame, after the property-page look.
struct Face {
    wxColour top;
    wxColour bottom;
    wxColour frame;
};

// The rows follow the order of FaceState, from Normal at 0 to Focused at 5.
const Face kFaces[6] = {
    {wxColour(0xF4, 0xF8, 0xFD), wxColour(0xD8, 0xE4, 0xF3), wxColour(0x9E, 0xB6, 0xD8)},
    {wxColour(0xFF, 0xF9, 0xE3), wxColour(0xFF, 0xE2, 0x9B), wxColour(0xDB, 0xB8, 0x5A)},
    {wxColour(0xFB, 0xD1, 0x8E), wxColour(0xF5, 0xA8, 0x45), wxColour(0xC2, 0x8A, 0x30)},
    {wxColour(0xFF, 0xFF, 0xFF), wxColour(0xE6, 0xEE, 0xF9), wxColour(0x7F, 0x9D, 0xB9)},
    {wxColour(0xFF, 0xFB, 0xEA), wxColour(0xFF, 0xE8, 0xB0), wxColour(0xC9, 0xA2, 0x4B)},
    {wxColour(0xFF, 0xE0, 0x8A), wxColour(0xFF, 0xC2, 0x4D), wxColour(0xB0, 0x7E, 0x1C)},
};

constexpr int kBorder = 5;

}  // namespace

int AppearanceSetPropertyPage2007::GetFaceState(int paneId, bool selected, bool focused,
                                                bool highlighted, bool pressed) const noexcept {
    // The first match wins: a selected tab that is also pressed stays Selected, and an unselected
    // one both pressed and highlighted is Pressed.
    if (IsMarkedItem(paneId))
        return Focused;
    if (selected && focused)
        return Focused;
    if (selected && highlighted)
        return SelectedHot;
    if (selected)
        return Selected;
    if (pressed)
        return Pressed;
    if (highlighted)
        return Hot;
    return Normal;
}

void AppearanceSetPropertyPage2007::DrawButtonFace(wxDC& dc, const wxRect& rect, int state) {
    if (state < 0 || state > 5 || rect.width <= 0 || rect.height <= 0)
        return;
    const Face& face = kFaces[state];
    // The gradient fills inside the borders, which the frame and a lighter inner line take.
    dc.GradientFillLinear(rect, face.top, face.bottom, wxSOUTH);
    wxRect inner = rect;
    // A 22 by 60 face leaves an inner 12 by 50; at 10 pixels or less either way only the outer
    // gradient is painted.
    if (inner.width > 2 * kBorder && inner.height > 2 * kBorder) {
        inner.Deflate(kBorder);
        dc.GradientFillLinear(inner, face.top, face.bottom.ChangeLightness(105), wxSOUTH);
    }
    // Without the transparent brush the rounded rectangle would fill over the gradients.
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(face.frame));
    dc.DrawRoundedRectangle(rect, 2.0);
}
