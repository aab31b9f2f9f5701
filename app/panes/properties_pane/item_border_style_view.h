#pragma once

#include <memory>
#include <vector>

#include <wx/propgrid/props.h>

#include "app/panes/properties_pane/property_item.h"
#include "engine/forms/border_style.h"

class wxDC;

// A border's dash pattern chosen from pictures of lines: seven choices without texts, choice i
// the predefined pattern i (0 solid). The row shows its style as such a line.
class ItemBorderStyleView : public wxEnumProperty, public PropertyItem {
public:
    static constexpr int kPatternCount = 7;
    // The width of the line drawn before the (empty) text.
    static constexpr int kPictureWidth = 64;

    ItemBorderStyleView(const wxString& caption, const std::shared_ptr<Core::BorderStyle>& style);
    void SetBorderStyle(const std::shared_ptr<Core::BorderStyle>& style);
    std::shared_ptr<Core::BorderStyle> GetBorderStyle() const { return style_; }
    void OnGridChanged() override;

    wxSize OnMeasureImage(int item) const override;
    void OnCustomPaint(wxDC& dc, const wxRect& rect, wxPGPaintData& data) override;

    // The pen's dashes: none for a solid line; an odd array twice, so that (3) is (3, 3).
    static std::vector<int> DashesOf(const Core::BorderStyle::DashArray& dashes, bool dashed);
    // One black line of width 1 across the rectangle's middle.
    static void DrawPattern(const Core::BorderStyle::DashArray& dashes, bool dashed, wxDC& dc,
                            const wxRect& rect);

private:
    std::shared_ptr<Core::BorderStyle> style_;
};
