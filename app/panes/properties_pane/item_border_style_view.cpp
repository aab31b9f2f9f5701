/*
 * A grid row that holds a border style, offers the predefined dash patterns as drawn lines and
 * paints its own style the same way. A pick arrives in OnGridChanged as a pattern number, becomes
 * a new style and goes out through WriteBack.
 */
#include "app/panes/properties_pane/item_border_style_view.h"

#include <algorithm>
#include <cmath>

#include <wx/dc.h>
#include <wx/pen.h>
#include <wx/propgrid/propgrid.h>

ItemBorderStyleView::ItemBorderStyleView(const wxString& caption,
                                         const std::shared_ptr<Core::BorderStyle>& style)
    : wxEnumProperty(caption, wxPG_LABEL), style_(style) {
    wxPGChoices choices;
    // The texts stay empty because OnCustomPaint draws the entries; value i is the pattern number
    // that OnGridChanged passes to Create.
    for (int i = 0; i < kPatternCount; ++i)
        choices.Add(wxEmptyString, i);
    SetChoices(choices);
    SetValue(static_cast<long>(style_ ? style_->GetDashPatternIndex() : 0));
}

void ItemBorderStyleView::SetBorderStyle(const std::shared_ptr<Core::BorderStyle>& style) {
    style_ = style;
    SetValue(static_cast<long>(style_ ? style_->GetDashPatternIndex() : 0));
}

void ItemBorderStyleView::OnGridChanged() {
    // A value that is no long names no pattern: the held style stays and nothing is written.
    const wxVariant value = GetValue();
    if (value.IsNull() || value.GetType() != wxPG_VARIANT_TYPE_LONG)
        return;
    // A new style replaces the shared one instead of altering it, so other holders of the old
    // style see no change.
    style_ = Core::BorderStyle::Create(static_cast<int>(value.GetLong()));
    WriteBack();
}

wxSize ItemBorderStyleView::OnMeasureImage(int) const {
    return wxSize(kPictureWidth, -1);
}

void ItemBorderStyleView::OnCustomPaint(wxDC& dc, const wxRect& rect, wxPGPaintData& data) {
    // An item of 0 or more is an entry of the drop-down list, with entry 0 drawn solid; a negative
    // one is the row's own cell, painted from style_.
    if (data.m_choiceItem >= 0) {
        const int pattern = data.m_choiceItem;
        DrawPattern(Core::BorderStyle::GetDashPattern(pattern), pattern != 0, dc, rect);
        return;
    }
    if (style_)
        DrawPattern(style_->GetDashArray(), style_->GetStyle() != 0, dc, rect);
    else
        DrawPattern({}, false, dc, rect);
}

std::vector<int> ItemBorderStyleView::DashesOf(const Core::BorderStyle::DashArray& dashes,
                                               bool dashed) {
    std::vector<int> pen;
    if (!dashed || dashes.empty())
        return pen;
    // Dashes and gaps must alternate evenly, so (4, 2, 1) becomes (4, 2, 1, 4, 2, 1), the index
    // wrapping at 3.
    const size_t count = dashes.size() % 2 == 0 ? dashes.size() : 2 * dashes.size();
    for (size_t i = 0; i < count; ++i) {
        // 0.4 rounds to 0 and is raised to 1, and 200 is cut to 127; NaN and infinity cannot be
        // rounded and become 1.
        const float length = dashes[i % dashes.size()];
        // The toolkit's dashes are whole pixels from 1 to 127.
        pen.push_back(
            std::isfinite(length) ? std::clamp(static_cast<int>(std::lround(length)), 1, 127) : 1);
    }
    return pen;
}

void ItemBorderStyleView::DrawPattern(const Core::BorderStyle::DashArray& dashes, bool dashed,
                                      wxDC& dc, const wxRect& rect) {
    const std::vector<int> lengths = DashesOf(dashes, dashed);
    wxPen pen(*wxBLACK, 1, lengths.empty() ? wxPENSTYLE_SOLID : wxPENSTYLE_USER_DASH);
    // The pen refers to this array without copying it, so the array must live until the line is
    // drawn.
    std::vector<wxDash> pattern(lengths.begin(), lengths.end());
    if (!pattern.empty())
        pen.SetDashes(static_cast<int>(pattern.size()), pattern.data());
    pen.SetCap(wxCAP_BUTT);
    dc.SetPen(pen);
    // GetBottom and GetRight are inclusive, hence the + 1: top 10 and bottom 19 give a height of
    // 10 and y = 15.
    const int y = rect.GetTop() + (rect.GetBottom() + 1 - rect.GetTop()) / 2;
    dc.DrawLine(rect.GetLeft(), y, rect.GetRight() + 1, y);
    dc.SetPen(wxNullPen);
}
